// When the venue server hands memory back: once, after a crowd has mostly
// gone and stayed gone; never for a few phones, nor while it comes back.

#include <gtest/gtest.h>

#include "webserver/QuietMoment.h"

namespace {

using namespace std::chrono_literals;
using Clock = QuietMoment::Clock;

class QuietMomentTest : public ::testing::Test {
protected:
    // Open connections stepping from one count to another, one at a time, 1 ms apart.
    int Walk(int from, int to)
    {
        int waitsBegun = 0;
        const int step = from < to ? 1 : -1;
        for (int open = from + step; open != to + step; open += step) {
            now += 1ms;
            waitsBegun += quiet.Changed(open, now) ? 1 : 0;
        }
        return waitsBegun;
    }

    QuietMoment quiet{1'000, 500ms};
    Clock::time_point now{};
};

TEST_F(QuietMomentTest, ACrowdThatLeavesIsReturnedOnceWhenTheCountSettles)
{
    EXPECT_EQ(Walk(0, 10'000), 0);
    EXPECT_EQ(Walk(10'000, 2'501), 0) << "more than a quarter still open";
    EXPECT_EQ(Walk(2'501, 0), 1) << "one wait for the whole leaving";

    // The first wait ends while the last ones were still going.
    now -= 2'000ms;
    ASSERT_EQ(quiet.Waited(0, now), std::optional<Clock::duration>(2'500ms));
    now += 2'500ms;
    EXPECT_EQ(quiet.Waited(0, now), std::optional<Clock::duration>(Clock::duration::zero()));

    // Afterwards the crowd counts afresh: a few phones coming and going ask nothing.
    EXPECT_EQ(Walk(0, 900), 0);
    EXPECT_EQ(Walk(900, 0), 0);
}

TEST_F(QuietMomentTest, NoReturnForAFewPhones)
{
    EXPECT_EQ(Walk(0, 999), 0);
    EXPECT_EQ(Walk(999, 0), 0);
}

TEST_F(QuietMomentTest, ACrowdComingBackCancelsTheWaitUntilItGoesAgain)
{
    Walk(0, 4'000);
    EXPECT_EQ(Walk(4'000, 500), 1);
    EXPECT_EQ(Walk(500, 3'000), 0);
    EXPECT_EQ(quiet.Waited(3'000, now + 1s), std::nullopt);

    EXPECT_EQ(Walk(3'000, 0), 1) << "a new wait once it has gone again";
    now += 500ms;
    EXPECT_EQ(quiet.Waited(0, now), std::optional<Clock::duration>(Clock::duration::zero()));
}

} // namespace
