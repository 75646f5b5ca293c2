#pragma once
// What the event streams send, shared between the thread that makes the
// versions and the server's threads: the latest snapshot and the recent
// deltas, each already framed as a server-sent event, handed over as
// immutable strings under one mutex.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using Frame = std::shared_ptr<const std::string>;

class EventHub {
public:
    // keep: how many deltas a stream that reconnects can catch up with.
    explicit EventHub(size_t keep = 120);

    // A new version: its snapshot and the delta from the version before
    // (empty when there is none, which makes every stream start over).
    void Publish(uint64_t id, const std::string& snapshot, const std::string& delta);
    // Wakes every waiting stream for good; streams end.
    void Close();

    // onChange runs on the publishing thread after every Publish and Close,
    // so a server that does not wait in WaitAfter learns of a new version at
    // once. It must only hand the news on (post it), never block. Returns
    // the key for Unlisten; once Unlisten returns, onChange is not running.
    int Listen(std::function<void()> onChange);
    void Unlisten(int key);

    // Event ids carry this server's run, so a page that reconnects to a
    // restarted program starts over instead of skipping versions.
    const std::string& Run() const { return run_; }
    // "RUN-ID" as sent in the id field; 0 for a text that is not of this run.
    uint64_t ParseEventId(const std::string& text) const;

    struct Next {
        std::vector<Frame> Frames; // empty: nothing new within the wait
        uint64_t Id = 0;           // the version the stream has after sending them
        bool Closed = false;
    };
    // What a stream that has sent up to version seen (0: nothing) sends
    // next: the deltas after seen, or the whole snapshot when they are no
    // longer kept. Waits up to wait for a version after seen.
    Next WaitAfter(uint64_t seen, std::chrono::milliseconds wait);

    // The latest snapshot's JSON (null before the first) and its event id,
    // so a page can load it compressed and then stream from there on.
    struct Snapshot {
        std::shared_ptr<const std::string> Json;
        std::string EventId;
    };
    Snapshot LatestSnapshot() const;

private:
    Next After(uint64_t seen) const; // with mutex_ held
    void Notify();

    const size_t keep_;
    const std::string run_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    uint64_t id_ = 0;
    std::shared_ptr<const std::string> snapshotJson_;
    Frame snapshotFrame_;
    std::deque<std::pair<uint64_t, Frame>> deltas_; // oldest first, consecutive ids
    bool closed_ = false;

    std::mutex listenersMutex_;
    std::map<int, std::function<void()>> listeners_;
    int nextListener_ = 0;
};

// One server-sent event: the event line, the id line when id is not empty,
// the data line (JSON has no line breaks) and the blank line.
std::string SseFrame(const std::string& event, const std::string& id, const std::string& data);
