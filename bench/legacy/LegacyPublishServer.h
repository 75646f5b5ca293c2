#pragma once
// The venue server as it was before the event-driven one, kept for
// bench_publish_load only, which measures both side by side in one run.
// Not part of the program.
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

struct LegacyPublishLimits {
    int MaxStreams = 1000;       // connected browsers (event streams)
    int MaxPerAddress = 24;      // connections from one address
    size_t MaxHeadBytes = 8192;  // request line and headers
    std::chrono::milliseconds HeadTimeout{10'000};   // to send a whole request head
    std::chrono::milliseconds IdleTimeout{5'000};    // keep-alive wait for the next request
    std::chrono::milliseconds WriteTimeout{10'000};  // a reader that stops reading is dropped
    std::chrono::milliseconds PingInterval{10'000};  // an event stream says it is alive
};

class LegacyPublishServer {
public:
    LegacyPublishServer(EventHub& hub, LegacyPublishLimits limits = {});
    ~LegacyPublishServer();
    LegacyPublishServer(const LegacyPublishServer&) = delete;
    LegacyPublishServer& operator=(const LegacyPublishServer&) = delete;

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
    LegacyPublishLimits limits_;
    std::shared_ptr<std::atomic<int>> streams_;
    std::unique_ptr<Impl> impl_;
    std::thread listener_;
    int port_ = 0;
};
