#include <gtest/gtest.h>

#include "display/ResultsPages.h"
#include "race/Conversions.h"
#include "race/ResultRules.h"
#include "stream/NumberReaders.h"

namespace {

constexpr int64_t TenOClock = 36'000'000'000;

// 500 racers: bib n finishes run 1 in 60 s + (n * 7919 mod 500) hundredths,
// so times are all different and not in bib order; every 50th did not
// finish, every 125th is disqualified, and bibs 497..500 have not started.
RaceState BigRace(int runs)
{
    RaceState state;
    state.ConnectedSoftware = u"QB";
    state.RaceData().CurrentSex = 1;
    SexType& men = state.RaceData().SexData[1];
    men.NonComp.Header.NumRuns = runs;
    for (int n = 1; n <= 500; ++n) {
        const int slot = FindOrAddCompetitor(state.RaceData(), 1, n);
        QBCompetitorType& c = men.Competitors[slot];
        c.Bib = AsciiText(std::to_string(n));
        c.CompClass = n % 2 ? u"U16" : u"U14";
        if (n > 496)
            continue;
        TimeType& t = c.Time[1];
        t.MicroStart = TenOClock;
        t.Status = n % 125 == 0 ? 4 : n % 50 == 0 ? 2 : 1;
        if (t.Status == 1)
            t.MicroFinish = TenOClock + (60'000 + (n * 7919) % 500 * 10) * 1000LL;
    }
    return state;
}

int BibAt(const RaceState& state, int slot)
{
    return TextToInt32(state.RaceData().SexData[1].Competitors[slot].Bib);
}

} // namespace

TEST(ResultsPages, FiveHundredRacersPageInResultOrder)
{
    const RaceState state = BigRace(1);
    const std::vector<int> order = ResultsOrder(state, 1, {});
    // 496 with a status: 8 DNF and 3 DSQ among them.
    ASSERT_EQ(order.size(), 496u);
    const int finished = 496 - 8 - 3;
    for (int i = 1; i < finished; ++i) {
        const auto& men = state.RaceData().SexData[1].Competitors;
        const int32_t before = ResultTime(state, men[order[static_cast<size_t>(i - 1)]], 1);
        const int32_t after = ResultTime(state, men[order[static_cast<size_t>(i)]], 1);
        ASSERT_LT(before, after) << "place " << i;
    }
    // Then the DNFs, then the DSQs, each in storage order.
    std::vector<int> tail;
    for (size_t i = finished; i < order.size(); ++i)
        tail.push_back(BibAt(state, order[i]));
    EXPECT_EQ(tail, (std::vector<int>{50, 100, 150, 200, 300, 350, 400, 450, 125, 250, 375}));

    const ResultsPageView first = ResultsPage(state, ResultsChoice::CurrentRun, {}, 1);
    EXPECT_EQ(first.PageCount, 25);
    EXPECT_EQ(first.PageText, u"page 1 of 25");
    EXPECT_EQ(first.Heading, u"Run 1");
    ASSERT_EQ(first.Rows.size(), 20u);
    EXPECT_EQ(first.Rows[0][0], u"1");
    EXPECT_EQ(first.Rows[0][1], DecimalText(BibAt(state, order[0])));
    const ResultsPageView second = ResultsPage(state, ResultsChoice::CurrentRun, {}, 2);
    EXPECT_EQ(second.Rows[0][0], u"21");
    EXPECT_EQ(second.Rows[0][1], DecimalText(BibAt(state, order[20])));
    // Each row names its competitor by slot, so no one looks it up again by the bib shown.
    ASSERT_EQ(second.Slots.size(), second.Rows.size());
    for (size_t i = 0; i < second.Rows.size(); ++i)
        EXPECT_EQ(state.RaceData().SexData[state.RaceData().CurrentSex].Competitors[second.Slots[i]].Bib, second.Rows[i][1]);
    const ResultsPageView last = ResultsPage(state, ResultsChoice::CurrentRun, {}, 25);
    ASSERT_EQ(last.Rows.size(), 16u);
    EXPECT_EQ(last.Rows.back()[6], u"DSQ");
    EXPECT_EQ(last.Rows.back()[0], u""); // no rank without a time
    // Paging on past the last starts again.
    EXPECT_EQ(ResultsPage(state, ResultsChoice::CurrentRun, {}, 26).Page, 1);
    EXPECT_EQ(ResultsPage(state, ResultsChoice::CurrentRun, {}, 0).Page, 1);
}

TEST(ResultsPages, ClassFilterAndCombined)
{
    RaceState state = BigRace(2);
    ListFilter u14;
    u14.Classes = {u"U14"};
    const ResultsPageView view = ResultsPage(state, ResultsChoice::CurrentRun, u14, 1);
    EXPECT_EQ(view.PageCount, 13); // 248 even bibs with a status
    EXPECT_EQ(view.Heading, u"Run 1  \u00B7  U14");
    for (const auto& row : view.Rows)
        EXPECT_EQ(row[4], u"U14");
    // The race's ranks stay: twenty U14 racers reach past rank 20 overall.
    ASSERT_EQ(view.Rows.size(), 20u);
    EXPECT_GT(TextToInt32(view.Rows[19][0]), 20);
    for (size_t i = 1; i < view.Rows.size(); ++i)
        EXPECT_LT(TextToInt32(view.Rows[i - 1][0]), TextToInt32(view.Rows[i][0]));

    // Combined only once a second run exists; nobody has one yet.
    EXPECT_EQ(ResultsKind(state, ResultsChoice::Combined), 3);
    const ResultsPageView combined = ResultsPage(state, ResultsChoice::Combined, {}, 1);
    EXPECT_EQ(combined.Heading, u"Combined");
    EXPECT_EQ(ResultsHeadings(3).back(), u"Combined");
    state.RaceData().SexData[1].NonComp.Header.NumRuns = 1;
    EXPECT_EQ(ResultsKind(state, ResultsChoice::Combined), 1);

    const ResultsPageView empty = ResultsPage(RaceState{}, ResultsChoice::CurrentRun, {}, 3);
    EXPECT_EQ(empty.PageCount, 1);
    EXPECT_EQ(empty.PageText, u"page 1 of 1");
    EXPECT_TRUE(empty.Rows.empty());
}

// Run 2 of a finished two-run race: those who did not qualify, and a run
// whose status shows no result, come after every ranked row, not above
// rank 1 where the list's key leaves them.
TEST(ResultsPages, RowsWithoutARankComeAfterTheRanked)
{
    struct Racer {
        int Bib;
        int32_t Status2;
        int32_t Hundredths2; // 0: no finish instant
    };
    const Racer racers[] = {
        {1, 5, 0},    // DNQ
        {2, 1, 5210}, // 3rd
        {3, 3, 0},    // a status that shows no result
        {4, 2, 0},    // DNF
        {5, 1, 5000}, // 1st
        {6, 4, 0},    // DSQ
        {7, 5, 0},    // DNQ
        {8, 1, 5100}, // 2nd
        {9, 0, 0},    // not started: not on the board
    };
    RaceState state;
    state.ConnectedSoftware = u"QB";
    state.RaceData().CurrentSex = 2;
    SexType& ladies = state.RaceData().SexData[2];
    ladies.NonComp.Header.NumRuns = 2;
    for (const Racer& r : racers) {
        QBCompetitorType& c = ladies.Competitors[FindOrAddCompetitor(state.RaceData(), 2, r.Bib)];
        c.Bib = AsciiText(std::to_string(r.Bib));
        c.Time[1].Status = 1;
        c.Time[1].MicroStart = TenOClock;
        c.Time[1].MicroFinish = TenOClock + 50'000'000;
        c.Time[2].Status = r.Status2;
        c.Time[2].MicroStart = TenOClock;
        if (r.Hundredths2)
            c.Time[2].MicroFinish = TenOClock + r.Hundredths2 * 10'000LL;
    }
    ASSERT_EQ(ResultsKind(state, ResultsChoice::CurrentRun), 2);
    const ResultsPageView view = ResultsPage(state, ResultsChoice::CurrentRun, {}, 1);
    std::vector<std::vector<Text>> shown; // rank, bib, result
    for (const auto& row : view.Rows)
        shown.push_back({row[0], row[1], row[6]});
    EXPECT_EQ(shown, (std::vector<std::vector<Text>>{{u"1", u"5", u"50.00"},
                                                     {u"2", u"8", u"51.00"},
                                                     {u"3", u"2", u"52.10"},
                                                     {u"", u"4", u"DNF"},
                                                     {u"", u"6", u"DSQ"},
                                                     {u"", u"1", u"DNQ"},
                                                     {u"", u"7", u"DNQ"},
                                                     {u"", u"3", u""}}));
}
