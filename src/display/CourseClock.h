#pragma once
// The running time of the racers on course. The timing program does not
// send its clock, only the start and finish instants (its time of day in
// microseconds), so its offset from the local clock is estimated from when
// those instants arrive here: each new start or finish seen gives one
// sample, local arrival minus instant. The median of the latest samples is
// the offset; it counts as steady only when its standard error (from the
// samples' median absolute deviation) is small and the newest sample agrees
// with it; once steady, half as much error again is borne. While it is not steady no running time is shown.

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

    // The offset (local minus timing program) while steady.
    std::optional<int64_t> Offset() const;
    bool Steady() const { return Offset().has_value(); }

    // The time on course of a run started at microStart, at localMicros, in
    // ms cut to tenths; nullopt while unsteady, for no start, or for a
    // start that reads as still to come.
    std::optional<int32_t> RunningTime(int64_t microStart, int64_t localMicros) const;

private:
    struct Marks {
        std::array<int64_t, 2> Start{};
        std::array<int64_t, 2> Finish{};
    };
    void Compare(const RaceState& state, const int64_t* localMicros);
    void Sample(int64_t sample);
    void Judge();

    std::array<std::unordered_map<int32_t, Marks>, 2> seen_; // by gender, then CompID
    std::deque<int64_t> samples_;
    int64_t median_ = 0;
    bool steady_ = false;
    bool wasSteady_ = false;
};

// "104  BERG, Anna  running time 45.3" for a racer on course; empty while
// the clock is unsteady or the racer's start is unknown.
Text RunningTimeLine(const AnnouncerOnCourse& racer, const CourseClock& clock, int64_t localMicros);
