#include <gtest/gtest.h>

#include <cstdlib>

#include "display/CourseClock.h"
#include "race/Conversions.h"

namespace {

constexpr int64_t Second = 1'000'000;
constexpr int64_t TenOClock = 36'000 * Second;    // the timing program's time of day
constexpr int64_t Offset = 3 * 3600 * Second + 7'345'678; // the local clock runs this far ahead

// A stream of starts every 40 s and finishes 62 s after each start, as the
// replies bring them: each arrives at its instant plus the offset plus a
// jitter of up to jitterMs either way (a fixed pseudo-random sequence).
class Stream : public ::testing::Test {
protected:
    Stream()
    {
        state.ConnectedSoftware = u"QB";
        state.RaceData().CurrentSex = 1;
        state.RaceData().SexData[1].NonComp.Header.NumRuns = 1;
        for (int n = 1; n <= 80; ++n)
            FindOrAddCompetitor(state.RaceData(), 1, n);
        clock.Rebaseline(state);
    }
    TimeType& Run(int n) { return state.RaceData().SexData[1].Competitors[n].Time[1]; }
    int64_t Jitter(int64_t jitterMs)
    {
        seed = seed * 1103515245 + 12345;
        const int64_t r = static_cast<int64_t>((seed >> 8) % 2001) - 1000; // -1000..1000
        return r * jitterMs; // µs: jitterMs * 1000 * r / 1000
    }
    // Racer n starts; returns the local arrival.
    int64_t Start(int n, int64_t jitterMs, int64_t offset = Offset)
    {
        Run(n).MicroStart = TenOClock + (n - 1) * 40 * Second;
        const int64_t local = Run(n).MicroStart + offset + Jitter(jitterMs);
        clock.Observe(state, local);
        return local;
    }
    int64_t Finish(int n, int64_t jitterMs, int64_t offset = Offset)
    {
        Run(n).MicroFinish = Run(n).MicroStart + 62 * Second;
        Run(n).Status = 1;
        const int64_t local = Run(n).MicroFinish + offset + Jitter(jitterMs);
        clock.Observe(state, local);
        return local;
    }

    RaceState state;
    CourseClock clock;
    uint64_t seed = 7;
};

} // namespace

TEST_F(Stream, OffsetFromStartsAndFinishesWithJitterIsWithinATenth)
{
    // Racers 1 and 2 start: a few samples are not enough.
    Start(1, 200);
    Start(2, 200);
    EXPECT_FALSE(clock.Steady());
    EXPECT_FALSE(clock.RunningTime(Run(2).MicroStart, TenOClock + Offset + 50 * Second));
    int steadyFrom = 0;
    for (int n = 3; n <= 30; ++n) {
        Start(n, 200);
        Finish(n - 2, 200);
        if (const std::optional<int64_t> offset = clock.Offset()) {
            steadyFrom = steadyFrom ? steadyFrom : n;
            EXPECT_NEAR(static_cast<double>(*offset), static_cast<double>(Offset), 100'000.0) << n;
        } else {
            EXPECT_EQ(steadyFrom, 0) << "unsteady again at racer " << n;
        }
    }
    // Steady within the first fifteen racers' starts and finishes (20 samples at least).
    EXPECT_GT(steadyFrom, 0);
    EXPECT_LE(steadyFrom, 15);
    // Racer 30 has been on course 12.34 s by the timing program's clock.
    const int64_t localNow = Run(30).MicroStart + Offset + 12'340'000;
    const std::optional<int32_t> running = clock.RunningTime(Run(30).MicroStart, localNow);
    ASSERT_TRUE(running);
    EXPECT_NEAR(*running, 12'300, 100);
    // The same pace as this computer's is exactly that, whatever the jitter.
    EXPECT_EQ(clock.Pace(), 1.0);
    EXPECT_FALSE(clock.RunningTime(0, localNow));                    // no start
    EXPECT_FALSE(clock.RunningTime(Run(30).MicroStart + 60 * Second, localNow)); // a start still to come
}

TEST_F(Stream, NoClockWhileTheEstimateIsUnsteady)
{
    // Jitter of two seconds either way never agrees.
    for (int n = 1; n <= 20; ++n) {
        Start(n, 2000);
        EXPECT_FALSE(clock.Steady()) << n;
    }

    // The timing program's clock is set anew: steady again only once the
    // new offset has the majority of the latest samples.
    CourseClock fresh;
    fresh.Rebaseline(state);
    std::swap(clock, fresh);
    for (int n = 1; n <= 25; ++n)
        Finish(n, 50);
    ASSERT_TRUE(clock.Steady());
    int n = 26;
    Finish(n++, 50, Offset + 5 * Second);
    EXPECT_FALSE(clock.Steady()); // the newest disagrees
    while (!clock.Steady() && n <= 80)
        Finish(n++, 50, Offset + 5 * Second);
    ASSERT_TRUE(clock.Offset());
    // Only once the new offset holds most of the samples.
    EXPECT_GT(n - 26, 20);
    EXPECT_NEAR(static_cast<double>(*clock.Offset()), static_cast<double>(Offset + 5 * Second), 100'000.0);
}

TEST_F(Stream, AClockAtAnotherPaceSettlesAndCountsAtItsPace)
{
    // The timing program's time runs at double speed (as the simulator
    // does in the demo), or at half: a start every 40 s of its time.
    for (const double pace : {0.5, 2.0}) {
        SCOPED_TRACE(pace);
        CourseClock paced;
        paced.Rebaseline(state);
        const auto local = [pace](int64_t instant) {
            return Offset + TenOClock + static_cast<int64_t>(static_cast<double>(instant - TenOClock) * pace);
        };
        for (int n = 1; n <= 40; ++n) {
            Run(n) = TimeType{};
            paced.Rebaseline(state);
            Run(n).MicroStart = TenOClock + (n - 1) * 40 * Second;
            paced.Observe(state, local(Run(n).MicroStart) + Jitter(200));
        }
        ASSERT_TRUE(paced.Steady());
        EXPECT_NEAR(paced.Pace(), pace, 0.01);
        // Racer 40 has been on course 12.34 s of the timing program's time.
        const std::optional<int32_t> running =
            paced.RunningTime(Run(40).MicroStart, local(Run(40).MicroStart + 12'340'000));
        ASSERT_TRUE(running);
        EXPECT_NEAR(*running, 12'300, 200);
    }
}

TEST_F(Stream, ACatchUpBringsNoArrivals)
{
    for (int n = 1; n <= 20; ++n) {
        Run(n).MicroStart = TenOClock + n * Second;
        Run(n).MicroFinish = TenOClock + (n + 60) * Second;
    }
    clock.Rebaseline(state);
    EXPECT_FALSE(clock.Steady());
    // Nor does a reply that changes nothing.
    clock.Observe(state, TenOClock + Offset);
    EXPECT_FALSE(clock.Steady());
}

TEST(RunningTimeText, TenthsAndMinutes)
{
    EXPECT_EQ(RunningTimeText(0), u"running time 0.0");
    EXPECT_EQ(RunningTimeText(45'370), u"running time 45.3");
    EXPECT_EQ(RunningTimeText(62'000), u"running time 1:02.0");
    EXPECT_EQ(RunningTimeText(3'600'900), u"running time 60:00.9");
}
