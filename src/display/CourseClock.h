#pragma once
// The running time of the racers on course. The timing program does not
// send its clock, only the start and finish instants (its time of day in
// microseconds), so its offset from the local clock is estimated from when
// those instants arrive here: each new start, intermediate or finish seen gives one
// sample, the pair of instant and local arrival. The timing program's
// clock may run at another pace than the local one (a simulator at double
// speed, a recording played faster): the pace is the median of the slopes
// between the latest samples (taken as exactly 1 when it is within 2 % of
// it), the offset the median of what is left, local arrival less the
// paced instant. It counts as steady only when its standard error (from
// the median absolute deviation) is small and the newest sample agrees
// with it; once steady, half as much error again is borne. While it is not
// steady no running time is shown.

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <unordered_map>
#include <vector>

#include "display/Announcer.h"
#include "race/RaceDatabase.h"
#include "race/TimeTexts.h"

class CourseClock {
public:
    static constexpr size_t SampleCount = 41;          // the latest arrivals
    static constexpr size_t MinSamples = 20;           // before the estimate can be steady
    static constexpr int64_t MaxStandardError = 50'000; // µs: a tenth is two of these
    static constexpr int64_t SteadyLatest = 1'000'000;  // µs: the newest sample this close

    // After each applied live reply, with the local time of day in µs.
    void Observe(const RaceState& state, int64_t localMicros);
    // After a catch-up: the race as it stands, its instants are no arrivals.
    void Rebaseline(const RaceState& state);

    // The offset (local minus paced timing program time) while steady.
    std::optional<int64_t> Offset() const;
    bool Steady() const { return Offset().has_value(); }
    // Local microseconds per microsecond of the timing program: 1 for a
    // clock at the same pace, 0.5 for one at double speed.
    double Pace() const { return pace_; }

    // The time on course of a run started at microStart, at localMicros, in
    // ms cut to tenths; nullopt while unsteady, for no start, or for a
    // start that reads as still to come.
    std::optional<int32_t> RunningTime(int64_t microStart, int64_t localMicros) const;

private:
    struct Marks {
        std::array<int64_t, 2> Start{};
        std::array<int64_t, 2> Finish{};
        std::array<std::array<int64_t, 6>, 2> Interval{};
    };
    void Compare(const RaceState& state, const int64_t* localMicros);
    struct Arrival {
        int64_t Instant = 0; // the timing program's
        int64_t Local = 0;
    };
    void Sample(int64_t instant, int64_t local);
    void Judge();
    double PaceOfSamples() const;

    std::array<std::unordered_map<int32_t, Marks>, 2> seen_; // by gender, then CompID
    std::deque<Arrival> samples_;
    int64_t median_ = 0;
    double pace_ = 1.0;
    bool steady_ = false;
    bool wasSteady_ = false;
};

// "104  BERG, Anna  running time 45.3" for a racer on course; empty while
// the clock is unsteady or the racer's start is unknown.
Text RunningTimeLine(const AnnouncerOnCourse& racer, const CourseClock& clock, int64_t localMicros,
                     const AnnouncerWords& words = EnglishAnnouncerWords());
