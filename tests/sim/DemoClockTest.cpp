// The running time in the demo: the simulator runs its race at double speed,
// 150 s in, and the program polls it twice a second. The clock estimate
// must settle at that pace within the first minutes and then count the
// racers' running times as the timing program's clock does.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Journal.h"
#include "SimRace.h"
#include "display/CourseClock.h"
#include "support/ReplyHost.h"

namespace {

constexpr int64_t HeadStartMs = 150'000;
constexpr double Speed = 2.0;
constexpr int64_t PollMs = 500;
constexpr int64_t LocalOrigin = 14LL * 3600 * 1'000'000; // this computer's time of day at the first poll

int64_t SequenceOf(const std::string& line) { return std::stoll(line.substr(0, line.find('|'))); }

} // namespace

TEST(DemoClock, SettlesAtDoubleSpeedWithinTheFirstMinutesAndCountsAtThatPace)
{
    Journal journal;
    SimRace race(journal, SimRaceOptions{});
    race.AdvanceTo(HeadStartMs);

    RaceState state;
    QuietHost host;
    CourseClock clock;
    int64_t sequence = 0;
    const auto poll = [&](int64_t localMs, bool catchUp) {
        race.AdvanceTo(HeadStartMs + std::llround(static_cast<double>(localMs) * Speed));
        while (const std::string* line = journal.LineAfter(sequence)) {
            ApplyLine(*line, state, host);
            sequence = SequenceOf(*line);
        }
        if (catchUp)
            clock.Rebaseline(state);
        else
            clock.Observe(state, LocalOrigin + localMs * 1000);
    };
    poll(0, true);

    int64_t steadyAtMs = -1;
    for (int64_t localMs = PollMs; localMs <= 180'000 && steadyAtMs < 0; localMs += PollMs) {
        poll(localMs, false);
        if (clock.Steady())
            steadyAtMs = localMs;
    }
    ASSERT_GE(steadyAtMs, 0) << "no running time in the demo's first three minutes";
    RecordProperty("steadyAfterMs", std::to_string(steadyAtMs));
    EXPECT_NEAR(clock.Pace(), 1.0 / Speed, 0.01);

    // A racer who started in the timing program's time: the running time
    // shown is the time since that start by the timing program's clock, to
    // within the poll's lag.
    const SexType& sex = *state.CurrentSexData();
    const int64_t programNowMicros = SimRace::OriginMicro + (HeadStartMs + std::llround(steadyAtMs * Speed)) * 1000;
    int checked = 0;
    for (int i = 1; i <= sex.CompetitorCount; ++i) {
        const TimeType& run = sex.Competitors[i].Time[1];
        if (run.MicroStart == 0 || run.MicroFinish != 0 || run.Status != 0)
            continue;
        const std::optional<int32_t> shown = clock.RunningTime(run.MicroStart, LocalOrigin + steadyAtMs * 1000);
        ASSERT_TRUE(shown);
        EXPECT_NEAR(*shown, static_cast<double>(programNowMicros - run.MicroStart) / 1000.0, 1100.0);
        ++checked;
    }
    EXPECT_GT(checked, 0);
}
