#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "display/SplitAnalysis.h"
#include "display/SplitCharts.h"
#include "display/SplitProjection.h"
#include "race/Conversions.h"

namespace {

constexpr int64_t Origin = int64_t{36000} * 1000000; // 10:00:00 in microseconds

// One racer's first run: status, the instants after the start in
// microseconds (0: none), and one speed trap's entry and exit.
struct Racer {
    const char16_t* Bib;
    int32_t Status;
    int64_t Split1;
    int64_t Split2;
    int64_t Finish;
    int64_t TrapIn = 0;
    int64_t TrapOut = 0;
};

// Two intermediates. The micro parts below each hundredth show the cut.
//   A, B: tie at split 2 and at the finish; C wins from behind.
//   D is out after split 1, E disqualified with the fastest times,
//   F on course after split 1, G's split 1 was not taken.
const std::vector<Racer> Field = {
    {u"A", 1, 20004999, 40019999, 60009999, 10000000, 10345678},
    {u"B", 1, 19500000, 40010000, 60000000, 20000000, 20339999},
    {u"C", 1, 20500000, 40500000, 59900000},
    {u"D", 2, 19000000, 0, 0},
    {u"E", 4, 18000000, 36000000, 55000000, 30000000, 30200000},
    {u"F", 0, 21000000, 0, 0},
    {u"G", 1, 0, 41000000, 61000000},
    {u"H", 0, 20100000, 40200000, 0},
};

struct SplitRace {
    RaceState state;

    explicit SplitRace(const std::vector<Racer>& racers, int run = 1)
    {
        state.ConnectedSoftware = u"QB";
        state.RaceData().CurrentSex = 1;
        HeaderDataType& header = state.RaceData().SexData[1].NonComp.Header;
        header.NumRuns = 2;
        header.NumIntervals = 2;
        int32_t id = 1;
        for (const Racer& r : racers) {
            QBCompetitorType& c = state.RaceData().SexData[1].Competitors[FindOrAddCompetitor(state.RaceData(), 1, id)];
            c.CompID = id++;
            c.Bib = r.Bib;
            TimeType& t = c.Time[run];
            t.Status = r.Status;
            t.MicroStart = Origin;
            const auto at = [](int64_t micro) { return micro ? Origin + micro : 0; };
            t.MicroInterval[1] = at(r.Split1);
            t.MicroInterval[2] = at(r.Split2);
            t.MicroFinish = at(r.Finish);
            t.MicroStartOfSpeed[1] = at(r.TrapIn);
            t.MicroEndOfSpeed[1] = at(r.TrapOut);
        }
    }
};

const SplitRow& RowOfBib(const SplitAnalysis& analysis, const RaceState& state, const char16_t* bib)
{
    for (const SplitRow& row : analysis.Rows)
        if (state.RaceData().SexData[1].Competitors[row.Slot].Bib == bib)
            return row;
    throw std::out_of_range("no row");
}

enum class Column { Point, Sector, Trap };

struct MarkCase {
    const char16_t* Bib;
    Column Kind;
    int Index; // 0-based; the point and sector at 2 are the finish
    SplitMark Expected;
};

TEST(SplitAnalysis, TimesRanksAndGapsByHand)
{
    const SplitRace race(Field);
    const SplitAnalysis analysis = AnalyseSplits(race.state, 1);
    ASSERT_EQ(analysis.Points(), 3);
    EXPECT_EQ(analysis.Traps, 1);

    const std::vector<MarkCase> cases = {
        // Split 1: the DNF and the racer on course rank, the DSQ does not.
        {u"D", Column::Point, 0, {19000, 1, 0}},
        {u"B", Column::Point, 0, {19500, 2, 500}},
        {u"A", Column::Point, 0, {20000, 3, 1000}},
        {u"C", Column::Point, 0, {20500, 5, 1500}},
        {u"H", Column::Point, 0, {20100, 4, 1100}},
        {u"F", Column::Point, 0, {21000, 6, 2000}},
        {u"E", Column::Point, 0, {18000, 0, 0}},
        {u"G", Column::Point, 0, {0, 0, 0}},
        // Split 2: a tie shares the rank, the next is skipped.
        {u"A", Column::Point, 1, {40010, 1, 0}},
        {u"B", Column::Point, 1, {40010, 1, 0}},
        {u"H", Column::Point, 1, {40200, 3, 190}},
        {u"C", Column::Point, 1, {40500, 4, 490}},
        {u"G", Column::Point, 1, {41000, 5, 990}},
        // Finish: finished runs only.
        {u"C", Column::Point, 2, {59900, 1, 0}},
        {u"A", Column::Point, 2, {60000, 2, 100}},
        {u"B", Column::Point, 2, {60000, 2, 100}},
        {u"G", Column::Point, 2, {61000, 4, 1100}},
        {u"E", Column::Point, 2, {0, 0, 0}},
        {u"D", Column::Point, 2, {0, 0, 0}},
        // Sectors are differences of the shown times; a missing end leaves none.
        {u"C", Column::Sector, 1, {20000, 1, 0}},
        {u"A", Column::Sector, 1, {20010, 2, 10}},
        {u"H", Column::Sector, 1, {20100, 3, 100}},
        {u"B", Column::Sector, 1, {20510, 4, 510}},
        {u"G", Column::Sector, 1, {0, 0, 0}},
        {u"D", Column::Sector, 1, {0, 0, 0}},
        {u"C", Column::Sector, 2, {19400, 1, 0}},
        {u"A", Column::Sector, 2, {19990, 2, 590}},
        {u"B", Column::Sector, 2, {19990, 2, 590}},
        {u"G", Column::Sector, 2, {20000, 4, 600}},
        // Speed trap: exit − entry cut to hundredths.
        {u"B", Column::Trap, 0, {330, 1, 0}},
        {u"A", Column::Trap, 0, {340, 2, 10}},
        {u"E", Column::Trap, 0, {200, 0, 0}},
    };
    for (const MarkCase& c : cases) {
        const SplitRow& row = RowOfBib(analysis, race.state, c.Bib);
        const size_t i = static_cast<size_t>(c.Index);
        const SplitMark& mark = c.Kind == Column::Point ? row.Points[i] : c.Kind == Column::Sector ? row.Sectors[i] : row.Traps[i];
        EXPECT_EQ(mark, c.Expected) << TextToUtf8(c.Bib) << " column " << static_cast<int>(c.Kind) << " " << c.Index
                                    << ": " << mark.Time << " (" << mark.Rank << ") +" << mark.Gap;
    }
    EXPECT_EQ(analysis.BestSector[0], 19000);
    EXPECT_EQ(analysis.BestSector[1], 20000);
    EXPECT_EQ(analysis.BestSector[2], 19400);
    // 19.00 + 20.00 + 19.40, faster than anyone went.
    EXPECT_EQ(analysis.TheoreticalBest, 58400);
}

TEST(SplitAnalysis, TheoreticalBestWaitsForEverySectorAndRunTwoIsItsOwn)
{
    const SplitRace onlySplits({{u"A", 0, 20000000, 40000000, 0}});
    EXPECT_EQ(AnalyseSplits(onlySplits.state, 1).TheoreticalBest, 0);

    const SplitRace second({{u"A", 1, 20000000, 40000000, 60000000}}, 2);
    EXPECT_TRUE(AnalyseSplits(second.state, 1).Rows.empty());
    const SplitAnalysis run2 = AnalyseSplits(second.state, 2);
    ASSERT_EQ(run2.Rows.size(), 1u);
    EXPECT_EQ(run2.Rows[0].Points[2], (SplitMark{60000, 1, 0}));
    EXPECT_EQ(run2.TheoreticalBest, 60000);

    RaceState none;
    EXPECT_EQ(AnalyseSplits(none, 1).Run, 0);
}

TEST(SplitCharts, GapToTheLeaderAlongTheCourseAndTheTopFinishers)
{
    const SplitRace race(Field);
    const SplitAnalysis analysis = AnalyseSplits(race.state, 1);
    const SplitRow* leader = RunLeader(analysis);
    ASSERT_TRUE(leader);
    EXPECT_EQ(leader, &RowOfBib(analysis, race.state, u"C"));
    using Gaps = std::vector<std::optional<int32_t>>;
    // A was ahead of C until the finish; G has no first split.
    EXPECT_EQ(GapAlongCourse(analysis, RowOfBib(analysis, race.state, u"A"), *leader), (Gaps{-500, -490, 100}));
    EXPECT_EQ(GapAlongCourse(analysis, RowOfBib(analysis, race.state, u"G"), *leader), (Gaps{std::nullopt, 500, 1100}));
    EXPECT_EQ(GapAlongCourse(analysis, RowOfBib(analysis, race.state, u"F"), *leader), (Gaps{500, std::nullopt, std::nullopt}));

    std::vector<std::string> top;
    for (const SplitRow* row : TopFinishers(analysis, 3))
        top.push_back(TextToUtf8(race.state.RaceData().SexData[1].Competitors[row->Slot].Bib));
    EXPECT_EQ(top, (std::vector<std::string>{"C", "A", "B"}));
    EXPECT_EQ(TextToUtf8(SplitMarkText({20000, 3, 1000})), "20.00 (3)");
    EXPECT_EQ(TextToUtf8(SplitMarkText({18000, 0, 0})), "18.00");
}

TEST(SplitProjection, OnPaceByHand)
{
    const SplitRace race(Field);
    const SplitAnalysis analysis = AnalyseSplits(race.state, 1);
    struct Case {
        const char16_t* Bib;
        std::optional<SplitProjection> Expected;
        const char* Text;
    };
    const std::vector<Case> cases = {
        // At split 1: A 3.0, B 3.0769, C 2.9220 (G missed it): the median is
        // A's, 21.00 x 3 = 63.00, behind all four finishers.
        {u"F", SplitProjection{1, 3, 63000, 5, 3100, {}}, "on pace for 5th, +3.10"},
        // At split 2: C 1.47901, G 1.48780, A and B 1.49963; the mean of G
        // and A is 1.4937149, x 40.20 = 60.0473, cut to 60.04.
        {u"H", SplitProjection{2, 4, 60040, 4, 140, {}}, "on pace for 4th, +0.14"},
        // Finished, out or disqualified: nothing to project.
        {u"A", std::nullopt, ""},
        {u"D", std::nullopt, ""},
        {u"E", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        const std::optional<SplitProjection> projection = ProjectFinish(analysis, RowOfBib(analysis, race.state, c.Bib));
        EXPECT_EQ(projection, c.Expected) << TextToUtf8(c.Bib);
        if (projection) {
            EXPECT_EQ(TextToUtf8(ProjectionText(*projection)), c.Text);
        }
    }
}

TEST(SplitProjection, StartsWithThreeFinishersWhoPassedTheSplit)
{
    std::vector<Racer> field = {
        {u"A", 1, 20000000, 40000000, 60000000},
        {u"B", 1, 0, 40000000, 61000000}, // did not pass split 1's cell
        {u"C", 1, 20000000, 40000000, 62000000},
        {u"R", 0, 20000000, 0, 0},
    };
    const SplitRace two(field);
    const SplitAnalysis before = AnalyseSplits(two.state, 1);
    EXPECT_EQ(ProjectFinish(before, RowOfBib(before, two.state, u"R")), std::nullopt);

    field.push_back({u"D", 1, 20000000, 40000000, 63000000});
    const SplitRace three(field);
    const SplitAnalysis after = AnalyseSplits(three.state, 1);
    // Ratios 3.0, 3.1, 3.15: the median 3.1 gives 62.00, level with C.
    EXPECT_EQ(ProjectFinish(after, RowOfBib(after, three.state, u"R")), (SplitProjection{1, 3, 62000, 3, 2000, {}}));
}

TEST(SplitProjection, PlaceTexts)
{
    const std::vector<std::pair<int32_t, std::string>> cases = {
        {1, "1st"}, {2, "2nd"}, {3, "3rd"}, {4, "4th"}, {11, "11th"}, {12, "12th"},
        {13, "13th"}, {21, "21st"}, {22, "22nd"}, {101, "101st"}, {111, "111th"},
    };
    for (const auto& [rank, text] : cases)
        EXPECT_EQ(TextToUtf8(PlaceText(rank)), text) << rank;
}

} // namespace
