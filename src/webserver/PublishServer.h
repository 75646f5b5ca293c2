#pragma once
// The HTTP server of "Publish to browsers": the page, the snapshot and the
// event stream, read-only, on one chosen address. Runs on threads of its
// own and reads only what the EventHub hands it.
//
// cpp-httplib parses HTTP; every accepted connection goes through a gate of
// ours first (a connection cap per address and in all, the request head cap
// and the idle time-outs), and each connection has a thread of its own, so
// a thousand open event streams are a thousand waiting threads.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "webserver/EventHub.h"

struct PublishLimits {
    int MaxStreams = 1000;       // connected browsers (event streams)
    int MaxPerAddress = 24;      // connections from one address
    size_t MaxHeadBytes = 8192;  // request line and headers
    std::chrono::milliseconds HeadTimeout{10'000};   // to send a whole request head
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
    std::thread listener_;
    int port_ = 0;
};
