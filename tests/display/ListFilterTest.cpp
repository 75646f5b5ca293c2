/*
 * Checks how a competitor list is narrowed by class, team and club, which choices are offered for
 * that, and how ranks within a class appear beside the race ranks. The fixture holds a two-run
 * race that the tests fill through Add, whose returned slot later serves as the grid row. Changes
 * to the race or to the extra column reach the grid only through RefreshCompetitorList, so a
 * refresh comes before the cells are read.
 */
#include <gtest/gtest.h>

#include "display/ListFilter.h"
#include "race/Conversions.h"

namespace {

constexpr int64_t TenOClock = 36'000'000'000;

// GoogleTest builds a new fixture for each test, so every test starts with its own race and no
// competitors carried over.
class Filter : public ::testing::Test {
protected:
    Filter()
    {
        state.ConnectedSoftware = u"QB";
        state.RaceData().CurrentSex = 1;
        Men().NonComp.Header.NumRuns = 2;
    }
    SexType& Men() { return state.RaceData().SexData[1]; }
    // A competitor with a first run of ms (0: none yet).
    int Add(const char16_t* cls, const char16_t* team, const char16_t* club, int32_t ms)
    {
        // Asking for the number after the current count makes each call add a new competitor
        // instead of finding an earlier one.
        const int slot = FindOrAddCompetitor(state.RaceData(), 1, Men().CompetitorCount + 1);
        QBCompetitorType& c = Men().Competitors[slot];
        c.Bib = AsciiText(std::to_string(slot));
        c.CompClass = cls;
        c.Team = team;
        c.ClubQuota = club;
        if (ms > 0) {
            c.Time[1].Status = 1;
            c.Time[1].MicroStart = TenOClock;
            // Milliseconds become microseconds: 61'000 puts the finish at 36'061'000'000. Widening
            // before the multiplication keeps a long run from overflowing 32 bits.
            c.Time[1].MicroFinish = TenOClock + int64_t{ms} * 1000;
        }
        return slot;
    }

    RaceState state;
};

} // namespace

TEST_F(Filter, PassesTheChosenClassesAndTeamsOrClubs)
{
    QBCompetitorType c;
    c.CompClass = u" U16 ";
    c.Team = u"Summit";
    c.ClubQuota = u"Nordic SC";
    struct Case {
        const char* name;
        ListFilter filter;
        bool passes;
    };
    // A class choice must match, and so must the team or the club when either is chosen; one of
    // those two is enough. An empty list sets no condition, and the spaces around U16 do not
    // count.
    const Case cases[] = {
        {"no filter", {}, true},
        {"its class", {{u"U16"}, {}, {}}, true},
        {"another class", {{u"U14"}, {}, {}}, false},
        {"one of two classes", {{u"U14", u"U16"}, {}, {}}, true},
        {"its team", {{}, {u"Summit"}, {}}, true},
        {"its club", {{}, {}, {u"Nordic SC"}}, true},
        {"another team, its club", {{}, {u"Valley"}, {u"Nordic SC"}}, true},
        {"another team", {{}, {u"Valley"}, {}}, false},
        {"its class, another team", {{u"U16"}, {u"Valley"}, {}}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(k.filter.Passes(c), k.passes);
    }
}

// Values are trimmed, sorted and listed once, so "U16" and "U16 " give one choice and U14 comes
// first though it was added second. Blank values give no choice.
TEST_F(Filter, ChoicesAreTheRacesDistinctValues)
{
    Add(u"U16", u"Summit", u"", 0);
    Add(u" U14", u"", u"", 0);
    Add(u"U16 ", u"Valley", u"", 0);
    EXPECT_EQ(FilterChoices(state, &QBCompetitorType::CompClass), (std::vector<Text>{u"U14", u"U16"}));
    EXPECT_EQ(FilterChoices(state, &QBCompetitorType::Team), (std::vector<Text>{u"Summit", u"Valley"}));
    EXPECT_TRUE(FilterChoices(state, &QBCompetitorType::ClubQuota).empty());
}

TEST_F(Filter, ClassRankColumnRanksWithinTheClassAndTheRaceRanksStay)
{
    const int a = Add(u"U16", u"", u"", 61'000); // race 3rd, class 1st
    const int b = Add(u"U14", u"", u"", 60'000); // race 1st, class 1st
    const int c = Add(u"U16", u"", u"", 62'000); // race 4th, class 2nd (tie)
    const int d = Add(u"U14", u"", u"", 60'500); // race 2nd, class 2nd
    const int e = Add(u"U16", u"", u"", 62'000); // race 4th, class 2nd (tie)
    const int f = Add(u"U16", u"", u"", 0);      // no time: no rank
    MemorySortChoiceBox box;
    CompetitorList list(state, box);
    MemoryTextGrid grid;
    list.SetExtraColumn(&ClassRankColumn());
    list.RefreshCompetitorList(grid, 1000);
    const int cols = grid.ColCount();
    ASSERT_EQ(grid.Cell(cols - 1, 0), u"Class Rank");
    const auto rankColumn = [&grid](const char16_t* heading) {
        for (int col = 0; col < grid.ColCount(); ++col)
            if (grid.Cell(col, 0) == heading)
                return col;
        return -1;
    };
    const int raceRank = rankColumn(u"Rank");
    // Each pair holds the race rank, then the class rank, for the row of that slot. Equal times
    // share a rank: both 62'000 runs are 4th in the race and 2nd in U16.
    const std::pair<int, const char16_t*> expected[][2] = {
        {{a, u"3"}, {a, u"1"}}, {{b, u"1"}, {b, u"1"}}, {{c, u"4"}, {c, u"2"}},
        {{d, u"2"}, {d, u"2"}}, {{e, u"4"}, {e, u"2"}}, {{f, u""}, {f, u""}},
    };
    for (const auto& row : expected) {
        SCOPED_TRACE(row[0].first);
        EXPECT_EQ(grid.Cell(raceRank, row[0].first), row[0].second);
        EXPECT_EQ(grid.Cell(cols - 1, row[1].first), row[1].second);
    }
    EXPECT_EQ(list.ColumnWidths(2, 1040, cols).back(), 70);

    // Once a second run has a status, the class rank follows the combined result.
    EXPECT_EQ(ClassRankKind(state), 1);
    // A status on one competitor's second run is enough to change the kind for the whole race,
    // even without times.
    Men().Competitors[c].Time[2].Status = 1;
    EXPECT_EQ(ClassRankKind(state), 3);

    list.SetExtraColumn(nullptr);
    list.RefreshCompetitorList(grid, 1000);
    EXPECT_EQ(grid.ColCount(), cols - 1);
}
