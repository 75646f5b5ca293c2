/*
 * Frames each version once, as server-sent events, and lets every stream share the strings.
 * Publish stores the snapshot and delta under mutex_, then wakes the threads in WaitAfter and
 * calls the listeners; After works out what a stream lacks from the version it last saw. Listeners
 * have their own mutex, held while they run, so a callback may call WaitAfter but would deadlock
 * in Listen or Unlisten.
 */
#include "webserver/EventHub.h"

#include <charconv>

namespace {

std::string RunToken()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

} // namespace

std::string SseFrame(const std::string& event, const std::string& id, const std::string& data)
{
    std::string frame = "event: " + event + "\n";
    if (!id.empty())
        frame += "id: " + id + "\n";
    frame += "data: " + data + "\n\n";
    return frame;
}

EventHub::EventHub(size_t keep) : keep_(keep), run_(RunToken()) {}

void EventHub::Publish(uint64_t id, const std::string& snapshot, const std::string& delta)
{
    const std::string eventId = run_ + "-" + std::to_string(id);
    auto json = std::make_shared<const std::string>(snapshot);
    auto frame = std::make_shared<const std::string>(SseFrame("snapshot", eventId, snapshot));
    Frame deltaFrame = delta.empty() ? nullptr : std::make_shared<const std::string>(SseFrame("delta", eventId, delta));
    {
        std::lock_guard lock(mutex_);
        // The queue must hold consecutive ids, as After relies on it. With 5 to 7 kept, publishing
        // 9 empties it, and a stream at 7 then gets the snapshot.
        if (!deltaFrame || id != id_ + 1)
            deltas_.clear();
        else
            deltas_.emplace_back(id, std::move(deltaFrame));
        while (deltas_.size() > keep_)
            deltas_.pop_front();
        id_ = id;
        snapshotJson_ = std::move(json);
        snapshotFrame_ = std::move(frame);
    }
    changed_.notify_all();
    Notify();
}

void EventHub::Close()
{
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    changed_.notify_all();
    Notify();
}

int EventHub::Listen(std::function<void()> onChange)
{
    std::lock_guard lock(listenersMutex_);
    // Keys start at 1, so a caller can keep 0 for "not listening".
    listeners_.emplace(++nextListener_, std::move(onChange));
    return nextListener_;
}

void EventHub::Unlisten(int key)
{
    std::lock_guard lock(listenersMutex_);
    listeners_.erase(key);
}

void EventHub::Notify()
{
    std::lock_guard lock(listenersMutex_);
    for (const auto& [key, onChange] : listeners_)
        onChange();
}

uint64_t EventHub::ParseEventId(const std::string& text) const
{
    if (text.size() <= run_.size() + 1 || text.compare(0, run_.size(), run_) != 0 || text[run_.size()] != '-')
        return 0;
    uint64_t id = 0;
    const char* begin = text.data() + run_.size() + 1;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(begin, end, id);
    // The digits must reach the end of the text: "12x" after the run gives 0, as does a number too
    // large for 64 bits.
    return error == std::errc() && at == end ? id : 0;
}

EventHub::Next EventHub::After(uint64_t seen) const
{
    Next next;
    next.Closed = closed_;
    next.Id = seen;
    if (closed_ || id_ == 0 || seen == id_)
        return next;
    next.Id = id_;
    // The oldest kept delta must follow directly on seen or come before that: with 5 to 7 kept, a
    // stream at 4 gets all three, one at 3 the snapshot.
    const bool kept = seen != 0 && seen < id_ && !deltas_.empty() && deltas_.front().first <= seen + 1;
    if (!kept) {
        next.Frames.push_back(snapshotFrame_);
        return next;
    }
    for (const auto& [id, frame] : deltas_) {
        if (id > seen)
            next.Frames.push_back(frame);
    }
    return next;
}

EventHub::Next EventHub::WaitAfter(uint64_t seen, std::chrono::milliseconds wait)
{
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, wait, [&] { return closed_ || (id_ != 0 && id_ != seen); });
    return After(seen);
}

EventHub::Snapshot EventHub::LatestSnapshot() const
{
    std::lock_guard lock(mutex_);
    if (!snapshotJson_)
        return {};
    return Snapshot{snapshotJson_, run_ + "-" + std::to_string(id_)};
}
