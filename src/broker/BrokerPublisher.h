#pragma once
// Publishes the race to an MQTT broker (libmosquitto) from a thread of its
// own. The GUI thread hands over finished texts and returns at once: a
// broker that is down or slow fills a bounded queue of deltas, whose oldest
// are dropped first, and the gender's snapshot then goes out as soon as the
// broker takes messages again. Every (re)connect publishes the retained
// snapshots and the status again; the last will says "lost".

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "broker/BrokerFeeds.h"
#include "broker/WakeableWait.h"

struct mosquitto;

struct BrokerAddress {
    std::string Host;
    int Port = 8883;
    bool Tls = true;
    // With TLS: the certificate authorities to trust; empty: the system's.
    std::string CaFile;
    std::string User;
    std::string Password;
    std::string Prefix;
};

enum class BrokerState {
    Connecting,  // an attempt runs
    Connected,   // the broker took the connection
    Unreachable, // the last attempt failed or the connection broke; waiting to try again
    Stopped,
};

struct BrokerStatus {
    BrokerState State = BrokerState::Connecting;
    std::string Host;
    // Unreachable: why, as the client library or the broker words it.
    std::string Reason;
    // Unreachable: whole seconds until the next attempt.
    int SecondsToRetry = 0;

    bool operator==(const BrokerStatus&) const = default;
};

struct BrokerLimits {
    size_t MaxQueuedDeltas = 240;
    // Messages handed to the broker and not acknowledged yet.
    int MaxInFlight = 20;
    // How soon a changed race is retained again as a whole: one who
    // subscribes late gets a snapshot this fresh, and the one after it
    // within this time, so a complete, current race within a second.
    int SnapshotIntervalMs = 800;
    int FirstRetryMs = 1000;
    int MaxRetryMs = 30000;
    int ConnectTimeoutMs = 10000;
    int KeepAliveSeconds = 20;
    // How long a clean stop waits for the broker to take the "lost" status.
    int StopWaitMs = 2000;
};

class BrokerPublisher {
public:
    // Called on the publisher's thread whenever the status changes.
    using StatusCallback = std::function<void(const BrokerStatus&)>;

    BrokerPublisher(BrokerAddress address, StatusCallback onStatus, BrokerLimits limits = {});
    // Stops as Stop() does.
    ~BrokerPublisher();
    BrokerPublisher(const BrokerPublisher&) = delete;
    BrokerPublisher& operator=(const BrokerPublisher&) = delete;

    // New versions of the genders; never waits for the broker.
    void Offer(const std::vector<GenderVersion>& versions);
    // The status payload (retained); kept and published again on every connect.
    void SetStatus(const std::string& payload);
    // Publishes "lost" (retained) when connected, disconnects and ends the thread.
    void Stop();

    struct Counters {
        uint64_t Connects = 0;
        uint64_t Snapshots = 0;
        uint64_t Deltas = 0;
        uint64_t DroppedDeltas = 0;
    };
    Counters Count() const;

private:
    using Clock = std::chrono::steady_clock;
    struct Latest {
        uint64_t Id = 0;
        std::string Text;
        uint64_t PublishedId = 0;
        bool Owed = false; // goes out at once, without the interval's wait
        Clock::time_point PublishedAt{};
    };
    struct Delta {
        std::string Gender;
        uint64_t Id = 0;
        std::string Text;
    };
    struct Message {
        std::string Topic;
        std::string Payload;
        bool Retain = false;
        bool Snapshot = false;
        bool Delta = false;
    };

    void Run();
    // One connection attempt and the connection's life; false when it never connected.
    void Connection(int& attempt);
    bool NextMessage(Message& message);
    // With mutex_ held.
    bool NextSnapshot(Message& message, bool owedOnly);
    void Publish(const Message& message);
    void WaitBeforeRetry(int attempt, const std::string& reason);
    void Report(const BrokerStatus& status);
    // One turn of the client library, after the wait.
    int Step();

    static void OnConnect(mosquitto*, void* self, int rc);
    static void OnDisconnect(mosquitto*, void* self, int rc);
    static void OnPublish(mosquitto*, void* self, int mid);

    const BrokerAddress address_;
    const BrokerLimits limits_;
    StatusCallback onStatus_;

    mutable std::mutex mutex_;
    std::map<std::string, Latest> latest_;
    std::deque<Delta> deltas_;
    std::string status_;
    bool statusDirty_ = false;
    Counters counters_;
    std::atomic<bool> stopping_{false};
    WakeableWait wait_;

    // The publisher's thread only.
    mosquitto* mosq_ = nullptr;
    bool connected_ = false;
    int connackRc_ = -1;
    int inFlight_ = 0;
    int stopMid_ = -1;
    bool stopAcked_ = false;
    BrokerStatus reported_;
    bool reportedAny_ = false;

    std::thread thread_;
};
