/*
 * Follows the peak count of connections and turns its fall into one wait at a time: Changed begins
 * a wait, and Waited ends, extends or drops it.
 */
#include "webserver/QuietMoment.h"

#include <algorithm>

QuietMoment::QuietMoment(int crowd, Clock::duration settle) : crowd_(crowd), settle_(settle) {}

// With a crowd of 100, a peak of 200 is quiet at 50 open, not at 51.
bool QuietMoment::Quiet(int open) const { return most_ >= crowd_ && open <= most_ / 4; }

bool QuietMoment::Changed(int open, Clock::time_point now)
{
    most_ = std::max(most_, open);
    if (!Quiet(open))
        return false;
    lastChange_ = now;
    if (waiting_)
        return false;
    waiting_ = true;
    return true;
}

std::optional<QuietMoment::Clock::duration> QuietMoment::Waited(int open, Clock::time_point now)
{
    if (!Quiet(open)) {
        waiting_ = false;
        return std::nullopt;
    }
    const Clock::time_point settled = lastChange_ + settle_;
    if (now < settled)
        return settled - now;
    waiting_ = false;
    most_ = open;
    return Clock::duration::zero();
}
