#pragma once
// When the venue server hands freed memory back: once a crowd of
// connections has mostly gone (open ones down to a quarter of the most
// there were) and the count has stayed down, without a change, for a
// settling time. A few phones coming and going never trigger it, and a
// crowd that leaves over a minute is returned once, at the end.

#include <chrono>
#include <optional>

class QuietMoment {
public:
    using Clock = std::chrono::steady_clock;

    // crowd: the fewest connections worth returning memory for.
    QuietMoment(int crowd, Clock::duration settle);

    // The connections open now. True when a wait should begin (none runs).
    bool Changed(int open, Clock::time_point now);

    // At the end of a wait: zero when memory goes back now (the crowd counts
    // again from the connections open), the time still to wait when the
    // count changed meanwhile, nothing when the crowd came back.
    std::optional<Clock::duration> Waited(int open, Clock::time_point now);

private:
    bool Quiet(int open) const;

    const int crowd_;
    const Clock::duration settle_;
    int most_ = 0;
    bool waiting_ = false;
    Clock::time_point lastChange_;
};
