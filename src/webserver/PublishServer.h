#pragma once
// The HTTP server of "Publish to browsers": the page, the snapshot and the
// event stream, read-only, on one chosen address. Reads only what the
// EventHub hands it.
//
// Event-driven (Boost.Beast on Boost.Asio): a small pool of I/O threads
// serves every connection, an open event stream is a few KB of state and a
// timer, and a new version is written to every stream as soon as it is
// published. Connections still sending their request head have a budget of
// their own, apart from the streams: when it is full the oldest unfinished
// head is dropped, so a browser that sends a whole request is always served.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "webserver/EventHub.h"

struct PublishLimits {
    int MaxStreams = 10'000;     // connected browsers (event streams)
    int MaxPerAddress = 24;      // connections from one address
    int MaxHeads = 1'000;        // connections still sending a request head, in all
    int MaxHeadsPerAddress = 8;  // ... and from one address
    size_t MaxHeadBytes = 8192;  // request line and headers
    std::chrono::milliseconds HeadTimeout{5'000};    // to send a whole request head
    std::chrono::milliseconds IdleTimeout{5'000};    // keep-alive wait for the next request
    std::chrono::milliseconds WriteTimeout{10'000};  // a reader that stops reading is dropped
    std::chrono::milliseconds PingInterval{10'000};  // an event stream says it is alive
};

class PublishServer {
public:
    PublishServer(EventHub& hub, PublishLimits limits = {});
    ~PublishServer();
    PublishServer(const PublishServer&) = delete;
    PublishServer& operator=(const PublishServer&) = delete;

    // Binds address:port (port 0: a free one) and starts serving. The
    // error's text when it cannot bind.
    bool Start(const std::string& address, int port, std::string& error);
    void Stop();
    bool Running() const;
    int Port() const { return port_; }

    // Event streams open now.
    int Streams() const { return streams_->load(); }

    class Impl;

private:
    EventHub& hub_;
    PublishLimits limits_;
    std::shared_ptr<std::atomic<int>> streams_;
    std::unique_ptr<Impl> impl_;
    int port_ = 0;
};
