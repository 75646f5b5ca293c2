/*
 * Runs one background thread that connects to the broker, sends what the other threads have left
 * for it, and tries again after a failure. Offer and SetStatus only change shared state under
 * mutex_ and then wake the thread. Run calls Connection once per attempt, and its loop alternates
 * a wait, one turn of the client library and a drain of NextMessage into Publish. The client
 * handle, the connection flags and the in-flight count belong to that thread alone and need no
 * lock. The library's callbacks run inside Step, so the loop reads their results right after it.
 */
#include "broker/BrokerPublisher.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mosquitto.h>
#ifndef _WIN32
#include <sys/select.h>
#endif

#include "broker/BrokerTopics.h"

namespace {

// The library's init call has to come before its other functions and must not run twice at once,
// so several publishers built on different threads share this one guarded call.
void InitLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { mosquitto_lib_init(); });
}

// The library's words for a failure; errno's for a failed system call.
std::string ReasonText(int rc, int savedErrno)
{
    if (rc == MOSQ_ERR_ERRNO)
        return std::strerror(savedErrno);
    return mosquitto_strerror(rc);
}

} // namespace

BrokerPublisher::BrokerPublisher(BrokerAddress address, StatusCallback onStatus, BrokerLimits limits)
    : address_(std::move(address)), limits_(limits), onStatus_(std::move(onStatus))
{
    InitLibrary();
    // Started last, when the members Run reads are already built and the library is initialised.
    thread_ = std::thread([this] { Run(); });
}

BrokerPublisher::~BrokerPublisher()
{
    Stop();
}

// The flag is set before the wake, so the woken thread sees it. The joinable test lets the
// destructor call this again after an explicit Stop. It must not be called from the status
// callback: that runs on the very thread being joined.
void BrokerPublisher::Stop()
{
    stopping_ = true;
    wait_.Wake();
    if (thread_.joinable())
        thread_.join();
}

// Snapshots are replaced and deltas are queued: three offers for one gender before the thread gets
// a turn leave one snapshot text, the newest, and up to three deltas.
void BrokerPublisher::Offer(const std::vector<GenderVersion>& versions)
{
    {
        std::lock_guard lock(mutex_);
        for (const GenderVersion& version : versions) {
            Latest& latest = latest_[version.Gender];
            latest.Id = version.Id;
            latest.Text = version.Snapshot;
            // A version without a delta cannot be followed from the one before it, so viewers need
            // the whole snapshot now instead of after the interval.
            if (version.Cleared || version.Delta.empty())
                latest.Owed = true;
            if (!version.Delta.empty())
                deltas_.push_back(Delta{version.Gender, version.Id, version.Delta});
        }
        // With the default limit of 240, the 241st queued delta pushes out the oldest, whichever
        // gender that belongs to.
        while (deltas_.size() > limits_.MaxQueuedDeltas) {
            // A viewer sees the gap and reads the snapshot again; make it a fresh one.
            latest_[deltas_.front().Gender].Owed = true;
            deltas_.pop_front();
            ++counters_.DroppedDeltas;
        }
    }
    // Woken after the lock is released, so the thread does not run straight into a held mutex.
    wait_.Wake();
}

void BrokerPublisher::SetStatus(const std::string& payload)
{
    {
        std::lock_guard lock(mutex_);
        // An unchanged payload is not sent again, so callers may set the status as often as they
        // like.
        if (payload == status_)
            return;
        status_ = payload;
        statusDirty_ = true;
    }
    wait_.Wake();
}

BrokerPublisher::Counters BrokerPublisher::Count() const
{
    std::lock_guard lock(mutex_);
    return counters_;
}

int BrokerPublisher::Step()
{
    const int socket = mosquitto_socket(mosq_);
#ifndef _WIN32
    // The library's own loop waits in select(), which cannot hold a socket
    // numbered past FD_SETSIZE: with thousands of venue streams open the
    // broker's socket is such a one, and its parts are called one by one
    // then (nothing to read is no error).
    if (socket >= FD_SETSIZE) {
        int rc = mosquitto_loop_read(mosq_, 1);
        if (rc == MOSQ_ERR_SUCCESS && mosquitto_want_write(mosq_))
            rc = mosquitto_loop_write(mosq_, 1);
        // Keepalive pings are handled here; mosquitto_loop does this by itself, the separate read
        // and write calls do not.
        if (rc == MOSQ_ERR_SUCCESS)
            rc = mosquitto_loop_misc(mosq_);
        return rc;
    }
#endif
    // Timeout 0, because the waiting has already been done in wait_, which Offer and Stop can
    // interrupt.
    return mosquitto_loop(mosq_, 0, 1);
}

// Passes on changes only, so callers may report the same state on every turn. The callback is
// called without mutex_ held and may therefore call Offer or SetStatus.
void BrokerPublisher::Report(const BrokerStatus& status)
{
    if (reportedAny_ && status == reported_)
        return;
    reported_ = status;
    reportedAny_ = true;
    if (onStatus_)
        onStatus_(status);
}

void BrokerPublisher::Run()
{
    int attempt = 0;
    while (!stopping_)
        Connection(attempt);
    Report(BrokerStatus{BrokerState::Stopped, address_.Host, {}, 0});
}

void BrokerPublisher::OnConnect(mosquitto*, void* self, int rc)
{
    auto& publisher = *static_cast<BrokerPublisher*>(self);
    publisher.connackRc_ = rc;
    publisher.connected_ = rc == 0;
}

void BrokerPublisher::OnDisconnect(mosquitto*, void* self, int)
{
    static_cast<BrokerPublisher*>(self)->connected_ = false;
}

void BrokerPublisher::OnPublish(mosquitto*, void* self, int mid)
{
    auto& publisher = *static_cast<BrokerPublisher*>(self);
    // The "lost" message sent while stopping is not counted by Publish, so its acknowledgement
    // could otherwise take the count below 0.
    publisher.inFlight_ = std::max(0, publisher.inFlight_ - 1);
    if (mid == publisher.stopMid_)
        publisher.stopAcked_ = true;
}

void BrokerPublisher::Connection(int& attempt)
{
    Report(BrokerStatus{BrokerState::Connecting, address_.Host, {}, 0});
    // A fresh client for every attempt, so nothing unacknowledged from the
    // last connection is sent again over a newer retained snapshot.
    mosq_ = mosquitto_new(nullptr, true, this);
    if (!mosq_) {
        WaitBeforeRetry(++attempt, "Out of memory.");
        return;
    }
    connected_ = false;
    // -1 means no answer yet; OnConnect replaces it with 0 for accepted or a positive refusal
    // code.
    connackRc_ = -1;
    inFlight_ = 0;
    stopMid_ = -1;
    stopAcked_ = false;
    mosquitto_connect_callback_set(mosq_, &BrokerPublisher::OnConnect);
    mosquitto_disconnect_callback_set(mosq_, &BrokerPublisher::OnDisconnect);
    mosquitto_publish_callback_set(mosq_, &BrokerPublisher::OnPublish);
    mosquitto_int_option(mosq_, MOSQ_OPT_TCP_NODELAY, 1);
    const std::string statusTopic = StatusTopic(address_.Prefix);
    const std::string lost = LostPayload();
    // The will travels in the connect request, so it has to be set before connecting.
    int rc = mosquitto_will_set(mosq_, statusTopic.c_str(), static_cast<int>(lost.size()), lost.data(), 1, true);
    if (rc == MOSQ_ERR_SUCCESS && !address_.User.empty())
        rc = mosquitto_username_pw_set(mosq_, address_.User.c_str(),
                                       address_.Password.empty() ? nullptr : address_.Password.c_str());
    if (rc == MOSQ_ERR_SUCCESS && address_.Tls) {
        // The broker's certificate and its host name are checked, always.
        if (address_.CaFile.empty()) {
            mosquitto_int_option(mosq_, MOSQ_OPT_TLS_USE_OS_CERTS, 1);
            rc = mosquitto_tls_set(mosq_, nullptr, "/etc/ssl/certs", nullptr, nullptr, nullptr);
        } else {
            rc = mosquitto_tls_set(mosq_, address_.CaFile.c_str(), nullptr, nullptr, nullptr, nullptr);
        }
        if (rc == MOSQ_ERR_SUCCESS)
            rc = mosquitto_tls_opts_set(mosq_, 1, nullptr, nullptr);
        if (rc == MOSQ_ERR_SUCCESS)
            rc = mosquitto_tls_insecure_set(mosq_, false);
    }
    int savedErrno = 0;
    if (rc == MOSQ_ERR_SUCCESS) {
        rc = mosquitto_connect_async(mosq_, address_.Host.c_str(), address_.Port, limits_.KeepAliveSeconds);
        // Saved at once, since later calls may overwrite errno before the reason is worded.
        savedErrno = errno;
    }
    std::string reason;
    if (rc != MOSQ_ERR_SUCCESS) {
        reason = rc == MOSQ_ERR_EAI ? "host not found" : ReasonText(rc, savedErrno);
    } else {
        const auto deadline = Clock::now() + std::chrono::milliseconds(limits_.ConnectTimeoutMs);
        bool wasConnected = false;
        bool stopSent = false;
        Clock::time_point stopDeadline{};
        while (true) {
            // The 200 ms limit lets the loop notice its deadlines and a snapshot whose interval
            // has run out, even when nothing arrives and nobody wakes it.
            wait_.Wait(mosquitto_socket(mosq_), mosquitto_want_write(mosq_), 200);
            rc = Step();
            savedErrno = errno;
            if (connected_ && !wasConnected) {
                wasConnected = true;
                // The next failure starts again from the shortest retry delay.
                attempt = 0;
                {
                    std::lock_guard lock(mutex_);
                    ++counters_.Connects;
                    for (auto& [gender, latest] : latest_)
                        latest.Owed = true;
                    statusDirty_ = !status_.empty();
                    // Older than the snapshots about to go out, so of no use to a viewer.
                    deltas_.clear();
                }
                Report(BrokerStatus{BrokerState::Connected, address_.Host, {}, 0});
            }
            // The broker's refusal says more than the closed connection that follows it.
            if (connackRc_ > 0) {
                reason = mosquitto_connack_string(connackRc_);
                break;
            }
            if (rc != MOSQ_ERR_SUCCESS || (wasConnected && !connected_)) {
                reason = rc != MOSQ_ERR_SUCCESS ? ReasonText(rc, savedErrno) : "The connection was lost.";
                break;
            }
            // Covers both the TCP connection and the broker's answer to the connect request; once
            // connected, the deadline no longer counts.
            if (!wasConnected && Clock::now() > deadline) {
                reason = "timed out";
                break;
            }
            if (stopping_) {
                if (!wasConnected)
                    break;
                if (!stopSent) {
                    stopSent = true;
                    stopDeadline = Clock::now() + std::chrono::milliseconds(limits_.StopWaitMs);
                    int mid = 0;
                    // Sent explicitly because a broker discards the will after a clean disconnect.
                    // The loop then keeps turning until the acknowledgement arrives or StopWaitMs
                    // has passed.
                    if (mosquitto_publish(mosq_, &mid, statusTopic.c_str(), static_cast<int>(lost.size()), lost.data(), 1,
                                          true) == MOSQ_ERR_SUCCESS)
                        stopMid_ = mid;
                    else
                        stopAcked_ = true;
                }
                if (stopAcked_ || Clock::now() > stopDeadline) {
                    mosquitto_disconnect(mosq_);
                    Step();
                    break;
                }
                // Skips the drain below, so no race message follows the "lost" status.
                continue;
            }
            if (connected_) {
                Message message;
                // Ends when nothing is due or the in-flight limit is reached. The lock is taken
                // per message and released before Publish, which locks it again itself.
                while (NextMessage(message))
                    Publish(message);
            }
        }
    }
    mosquitto_destroy(mosq_);
    mosq_ = nullptr;
    connected_ = false;
    if (!stopping_)
        WaitBeforeRetry(++attempt, reason);
}

bool BrokerPublisher::NextMessage(Message& message)
{
    std::lock_guard lock(mutex_);
    // The status goes ahead of the in-flight limit, so a slow broker does not hold it back.
    if (statusDirty_) {
        statusDirty_ = false;
        message = Message{StatusTopic(address_.Prefix), status_, true, false, false};
        return true;
    }
    if (inFlight_ >= limits_.MaxInFlight)
        return false;
    // An owed snapshot first (the deltas before it are of no use), then the
    // deltas, which the viewers wait for, then the renewed retained ones.
    if (NextSnapshot(message, true))
        return true;
    while (!deltas_.empty()) {
        Delta delta = std::move(deltas_.front());
        deltas_.pop_front();
        // A snapshot that went out already holds it.
        if (delta.Id <= latest_[delta.Gender].PublishedId)
            continue;
        message = Message{EventsTopic(address_.Prefix, delta.Gender), std::move(delta.Text), false, false, true};
        return true;
    }
    return NextSnapshot(message, false);
}

// Returns the first gender that is due. With owedOnly, only genders marked Owed count; otherwise
// also those whose last snapshot is at least SnapshotIntervalMs old. With 800 ms, version 6
// offered 300 ms after snapshot 5 waits another 500 ms, and if 7 arrives meanwhile only 7 is sent.
bool BrokerPublisher::NextSnapshot(Message& message, bool owedOnly)
{
    const auto now = Clock::now();
    for (auto& [gender, latest] : latest_) {
        if (latest.Id <= latest.PublishedId || (owedOnly && !latest.Owed))
            continue;
        if (!latest.Owed && now - latest.PublishedAt < std::chrono::milliseconds(limits_.SnapshotIntervalMs))
            continue;
        latest.PublishedId = latest.Id;
        latest.PublishedAt = now;
        latest.Owed = false;
        message = Message{SnapshotTopic(address_.Prefix, gender), latest.Text, true, true, false};
        return true;
    }
    return false;
}

void BrokerPublisher::Publish(const Message& message)
{
    int mid = 0;
    // Sent with QoS 1, so the broker acknowledges it and OnPublish can lower the in-flight count.
    const int rc = mosquitto_publish(mosq_, &mid, message.Topic.c_str(), static_cast<int>(message.Payload.size()),
                                     message.Payload.data(), 1, message.Retain);
    if (rc != MOSQ_ERR_SUCCESS)
        return; // the connection broke; the loop notices, and the next connect sends everything afresh
    ++inFlight_;
    std::lock_guard lock(mutex_);
    if (message.Snapshot)
        ++counters_.Snapshots;
    if (message.Delta)
        ++counters_.Deltas;
}

// The delay doubles with each failure in a row: 1000, 2000, 4000, 8000, 16000, then 30000 ms,
// where 32000 is capped.
void BrokerPublisher::WaitBeforeRetry(int attempt, const std::string& reason)
{
    int delay = limits_.FirstRetryMs;
    for (int i = 1; i < attempt && delay < limits_.MaxRetryMs; ++i)
        delay *= 2;
    delay = std::min(delay, limits_.MaxRetryMs);
    const auto until = Clock::now() + std::chrono::milliseconds(delay);
    while (!stopping_) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        if (left <= 0)
            break;
        // Rounded up: 2500 ms left shows 3 seconds, and the wait below lasts 500 ms, to the moment
        // the display changes to 2. An early wake by Offer only recomputes the rest, and Report
        // drops the repeated status.
        Report(BrokerStatus{BrokerState::Unreachable, address_.Host, reason, static_cast<int>((left + 999) / 1000)});
        wait_.Wait(-1, false, static_cast<int>(std::min<long long>(left, (left - 1) % 1000 + 1)));
    }
}
