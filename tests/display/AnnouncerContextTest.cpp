/*
 * Checks who starts next and what the announcer's screen says about the racer in the gate, the
 * last finisher and those on course. A fixture fills a race state directly with runs, splits and
 * timing lines, which the tests hand to the start order functions or to an Announcer. To report a
 * new finish, the calls go in order: Rebaseline takes the state as known, the state changes,
 * Observe notices it and Compute builds the screen. The on-course projections need only Compute.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/Announcer.h"
#include "display/StartOrder.h"
#include "race/Conversions.h"
#include "stream/MessageProcessor.h"

namespace {

// Each start in these tests is set to this instant, 36000 s in microseconds, so a split or finish
// is Origin plus the elapsed time.
constexpr int64_t Origin = int64_t{36000} * 1000000;

std::string Utf8(const Text& text) { return TextToUtf8(text); }

struct Field {
    RaceState state;

    explicit Field(int runs, int racers)
    {
        state.ConnectedSoftware = u"QB";
        state.RaceData().CurrentSex = 1;
        HeaderDataType& header = state.RaceData().SexData[1].NonComp.Header;
        header.NumRuns = runs;
        header.NumIntervals = 1;
        header.RaceType = 3;
        // Stored in reverse start order, so storage order is no help.
        for (int32_t id = racers; id >= 1; --id) {
            QBCompetitorType& c = Racer(id);
            c.Bib = DecimalText(100 + id);
            c.StartNumber = DecimalText(id);
            c.Name = u"Racer " + DecimalText(id);
        }
    }
    QBCompetitorType& Racer(int32_t id)
    {
        // Slots are handed out as competitors are added, so after the reversed filling an id is
        // not its slot. A second call for the same id finds the existing entry.
        QBCompetitorType& c = state.RaceData().SexData[1].Competitors[FindOrAddCompetitor(state.RaceData(), 1, id)];
        c.CompID = id;
        return c;
    }
    // Overwrites status, start and finish of one run, so a second call replaces an earlier result;
    // splits are left alone.
    void Finish(int32_t id, int run, int64_t micro)
    {
        TimeType& t = Racer(id).Time[run];
        t.Status = 1;
        t.MicroStart = Origin;
        t.MicroFinish = Origin + micro;
    }
    void Gate(int32_t id) { StoreTimingLine(state.TimingLines, 1, DecimalText(100 + id) + u",,,,"); }
    std::vector<std::string> Bibs(const std::vector<int>& slots) const
    {
        std::vector<std::string> bibs;
        for (const int slot : slots)
            bibs.push_back(Utf8(state.RaceData().SexData[1].Competitors[slot].Bib));
        return bibs;
    }
};

TEST(StartOrder, NextAfterTheGateInEachRun)
{
    Field field(2, 40);
    // Run 1: 1 .. 3 are down (3 out), 4 is in the gate, 6 will not start.
    field.Finish(1, 1, 50000000);
    field.Finish(2, 1, 51000000);
    field.Racer(3).Time[1].Status = 2;
    field.Racer(3).Time[1].MicroStart = Origin;
    field.Gate(4);
    field.Racer(6).Time[1].Status = 0;
    field.Racer(6).Time[1].MicroStart = Origin; // started already, out of turn
    // Without a count, five bibs come back: 5 follows the gate, 6 is passed over for the start
    // already recorded, and 7 to 10 fill up.
    EXPECT_EQ(field.Bibs(NextStarters(field.state, 1)), (std::vector<std::string>{"105", "107", "108", "109", "110"}));

    // Nobody in the gate: after the last who started.
    field.Gate(0);
    field.state.TimingLines[1] = {};
    // Racer 6 is the furthest in the order with a start, so 5 is passed over although that racer
    // has none.
    EXPECT_EQ(field.Bibs(NextStarters(field.state, 1, 3)), (std::vector<std::string>{"107", "108", "109"}));

    // Run 2: the first run's 32 finishers, 1 the fastest; the best thirty go
    // in reverse, then 31 and 32; 33 did not qualify.
    for (int32_t id = 1; id <= 33; ++id)
        field.Finish(id, 1, 50000000 + id * 100000);
    field.Racer(33).Time[2].Status = 5;
    const std::vector<std::string> order = field.Bibs(StartOrder(field.state, 2));
    ASSERT_EQ(order.size(), 32u);
    // First runs go from 50.10 for racer 1 to 53.00 for racer 30, so 30 opens the order, 1 closes
    // the reversed block at index 29, and 31 and 32 follow by rank.
    EXPECT_EQ(order.front(), "130");
    EXPECT_EQ(order[29], "101");
    EXPECT_EQ(order[30], "131");
    EXPECT_EQ(order.back(), "132");
    // Racer 2 stands at index 28, so the next three cross from the reversed block into the rest.
    field.Gate(2);
    EXPECT_EQ(field.Bibs(NextStarters(field.state, 2, 3)), (std::vector<std::string>{"101", "131", "132"}));
}

TEST(AnnouncerContext, GateFinisherAndNewLeader)
{
    Field field(2, 4);
    for (int32_t id = 1; id <= 4; ++id) {
        QBCompetitorType& c = field.Racer(id);
        c.YearOfBirth = 2000 + id;
        c.ClubQuota = u"Club " + DecimalText(id);
        c.Team = u"T" + DecimalText(id);
        // The points are in hundredths: racer 2 gets 2468, shown as 24.68.
        c.FisPoints[3] = 1234 * id;
    }
    field.Finish(1, 1, 50000000);
    field.Finish(2, 1, 49000000);
    field.Finish(3, 1, 51000000);
    field.Finish(1, 2, 52000000);
    field.Gate(3);

    Announcer announcer;
    // Results present now count as known, so the finish stored after this call is the one
    // reported.
    announcer.Rebaseline(field.state);
    field.Finish(2, 2, 52500000); // combined 1:41.50, ahead of 1's 1:42.00
    announcer.Observe(field.state, TimeOfDay{10, 0, 0});
    AnnouncerScreen screen = announcer.Compute(field.state);

    ASSERT_TRUE(screen.LastFinisher);
    EXPECT_TRUE(screen.LastFinisher->NewLeader) << "second in the run, first combined";
    EXPECT_EQ(Utf8(ContextText(screen.LastFinisher->Context)), "2002  Club 2  T2  FIS 24.68  run 1 49.00 (1)");
    ASSERT_TRUE(screen.InGate);
    EXPECT_EQ(Utf8(ContextText(screen.InGate->Context)), "2003  Club 3  T3  FIS 37.02  run 1 51.00 (3)");
    // The first run ranks 2, 1, 3, so the second starts 3, 1, 2; racer 4 has no first run and is
    // not in the order.
    EXPECT_TRUE(screen.NextToStart.empty()) << "the slowest of the first run starts first, the other two are down";

    field.Finish(3, 2, 60000000);
    announcer.Observe(field.state, TimeOfDay{10, 0, 1});
    screen = announcer.Compute(field.state);
    EXPECT_FALSE(screen.LastFinisher->NewLeader);
}

TEST(AnnouncerContext, OnCourseLinesCarryTheProjection)
{
    Field field(1, 5);
    for (int32_t id = 1; id <= 3; ++id) {
        field.Finish(id, 1, 60000000 + id * 1000000);
        field.Racer(id).Time[1].MicroInterval[1] = Origin + 20000000;
    }
    TimeType& on = field.Racer(4).Time[1];
    on.MicroStart = Origin;
    on.MicroInterval[1] = Origin + 19000000;
    StoreTimingLine(field.state.TimingLines, 3, u"104,,,,");
    StoreTimingLine(field.state.TimingLines, 4, u"105,,,,");
    field.Racer(5).Time[1].MicroStart = Origin;

    const AnnouncerScreen screen = Announcer().Compute(field.state);
    ASSERT_EQ(screen.OnCourse.size(), 2u);
    // Ratios 3.05, 3.1, 3.15: 19.00 x 3.1 = 58.90, ahead of 61.00.
    ASSERT_TRUE(screen.OnCourse[0].Projection);
    EXPECT_EQ(Utf8(ProjectionText(*screen.OnCourse[0].Projection)), "on pace for 1st, -2.10");
    EXPECT_FALSE(screen.OnCourse[1].Projection) << "no split yet";
}

// In the second run the projected run joins the first for the combined result.
TEST(AnnouncerContext, SecondRunProjectionAddsTheCombined)
{
    Field field(2, 4);
    for (int32_t id = 1; id <= 3; ++id) {
        // First runs of 50, 51 and 52 s and second runs of 61, 62 and 63 s make 1:51.00, 1:53.00
        // and 1:55.00 combined, so racer 1 is the one to beat in both results.
        field.Finish(id, 1, 49000000 + id * 1000000);
        field.Finish(id, 2, 60000000 + id * 1000000);
        field.Racer(id).Time[2].MicroInterval[1] = Origin + 20000000;
    }
    field.Finish(4, 1, 49000000);
    TimeType& on = field.Racer(4).Time[2];
    on.MicroStart = Origin;
    on.MicroInterval[1] = Origin + 19000000;
    StoreTimingLine(field.state.TimingLines, 3, u"104,,,,");

    const AnnouncerScreen screen = Announcer().Compute(field.state);
    ASSERT_EQ(screen.OnCourse.size(), 1u);
    ASSERT_TRUE(screen.OnCourse[0].Projection);
    // Run 2: 19.00 x 3.1 = 58.90; combined 49.00 + 58.90 = 1:47.90 against 1:51.00.
    EXPECT_EQ(Utf8(ProjectionText(*screen.OnCourse[0].Projection)), "on pace for 1st, -2.10; combined 1st, -3.10");
}

} // namespace
