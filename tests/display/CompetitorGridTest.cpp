/*
 * Checks the grid that the competitor list fills from a race state: cell texts and ranks, row and
 * column counts, the number of cell writes and the column widths. The fixture's list keeps working
 * on the same state, so a test can change the state, refresh again and compare the grid with what
 * it held before. Row 0 holds the headings, and each later row shows the competitor in the slot of
 * the same number.
 */
#include <gtest/gtest.h>

#include "display/CompetitorList.h"
#include "base/Errors.h"
#include "display/ListRace.h"

using namespace listtest;

namespace {

std::vector<Text> Row(const TextGrid& grid, int row)
{
    std::vector<Text> cells;
    for (int c = 0; c < grid.ColCount(); ++c)
        cells.push_back(grid.Cell(c, row));
    return cells;
}

// A two-run race: two equal first runs, a slower one, a DNF and a DSQ.
class CompetitorGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MakeQBRace(state, 2);
        // Run times are in thousandths of a second: 50000 and 51000 show as 50.00 and 51.00, and
        // as 1:41.00 combined.
        Add(1, u"1", u"11", u"Ann Alp", 50000, 51000);
        Add(2, u"F1", u"12", u"Bo Berg", 50000, 0);
        Add(3, u"3", u"13", u"Cy Crest", 51000, 49000);
        QBCompetitorType& dnf = AddCompetitor(state, 4);
        dnf.Bib = u"4";
        SetRun(dnf, 1, 2);
        QBCompetitorType& dsq = AddCompetitor(state, 5);
        dsq.Bib = u"5";
        // 48000 would be the fastest first run; with status 4 it must neither show nor take a
        // rank.
        SetRun(dsq, 1, 4, 48000);
    }

    // A zero run2 leaves the second run at status 0, which the grid shows as DNS with no combined
    // result.
    void Add(int32_t id, const Text& bib, const Text& start, const Text& name, int64_t run1, int64_t run2)
    {
        QBCompetitorType& c = AddCompetitor(state, id);
        c.Bib = bib;
        c.StartNumber = start;
        c.Name = name;
        c.Team = u"T" + bib;
        c.ClubQuota = u"C" + bib;
        c.CompClass = u"K" + bib;
        SetRun(c, 1, 1, run1);
        SetRun(c, 2, run2 != 0 ? 1 : 0, run2);
    }

    RaceState state;
    MemorySortChoiceBox box;
    CompetitorList list{state, box};
    // One column and two rows are fewer than needed, so the first refresh has to grow the grid.
    MemoryTextGrid grid{1, 2};
};

} // namespace

TEST_F(CompetitorGridTest, RowsShowFieldsResultTextsAndRanks)
{
    list.RefreshCompetitorList(grid, 1000);
    ASSERT_EQ(grid.ColCount(), 12);
    ASSERT_EQ(grid.RowCount(), 6);
    EXPECT_EQ(Row(grid, 0), (std::vector<Text>{u"Bib", u"Start #", u"Name", u"Team", u"Club", u"Class", u"1st Run",
                                               u"Rank", u"2nd Run", u"Rank", u"Combined", u"Rank"}));
    EXPECT_EQ(Row(grid, 1), (std::vector<Text>{u"1", u"11", u"Ann Alp", u"T1", u"C1", u"K1", u"   50.00", u"1",
                                               u"   51.00", u"2", u" 1:41.00", u"2"}));
    EXPECT_EQ(Row(grid, 2), (std::vector<Text>{u"F1", u"12", u"Bo Berg", u"TF1", u"CF1", u"KF1", u"   50.00", u"1",
                                               u"     DNS", u"", u"", u""}));
    // Two equal first runs share rank 1 and the next takes 3, not 2.
    EXPECT_EQ(Row(grid, 3), (std::vector<Text>{u"3", u"13", u"Cy Crest", u"T3", u"C3", u"K3", u"   51.00", u"3",
                                               u"   49.00", u"1", u" 1:40.00", u"1"}));
    EXPECT_EQ(Row(grid, 4), (std::vector<Text>{u"4", u"", u"", u"", u"", u"", u"     DNF", u"", u"     DNS", u"", u"",
                                               u""}));
    EXPECT_EQ(Row(grid, 5), (std::vector<Text>{u"5", u"", u"", u"", u"", u"", u"         DSQ", u"", u"     DNS", u"",
                                               u"", u""}));
}

TEST_F(CompetitorGridTest, UnchangedCellsAreNotWrittenAgain)
{
    list.RefreshCompetitorList(grid, 1000);
    const int64_t first = grid.Writes();
    list.RefreshCompetitorList(grid, 1000);
    EXPECT_EQ(grid.Writes(), first);

    // Bo finishes the second run in 50.00: his four result and rank cells,
    // and Ann's second-run and combined ranks, which both drop behind him.
    SetRun(state.RaceData().SexData[1].Competitors[2], 2, 1, 50000);
    list.RefreshCompetitorList(grid, 1000);
    EXPECT_EQ(Row(grid, 2)[8], u"   50.00");
    // 50.00 + 50.00 ties Cy's 1:40.00, so both have combined rank 1 and Ann falls from 2 to 3.
    // Cy's own ranks stay at 1 and cost no write.
    EXPECT_EQ(Row(grid, 2)[11], u"1");
    EXPECT_EQ(grid.Writes(), first + 6);
}

TEST_F(CompetitorGridTest, RowsFollowTheCountAndTheLayout)
{
    list.RefreshCompetitorList(grid, 1000);
    // Takes competitor ids, not slots; the rows below a deleted one move up, which puts Bo in row
    // 1.
    DeleteCompetitor(state.RaceData(), 5);
    DeleteCompetitor(state.RaceData(), 1);
    list.RefreshCompetitorList(grid, 1000);
    EXPECT_EQ(grid.RowCount(), 4);
    EXPECT_EQ(Row(grid, 1)[2], u"Bo Berg");

    state.RaceData().SexData[1].NonComp.Header.NumRuns = 1;
    list.RefreshCompetitorList(grid, 1000);
    ASSERT_EQ(grid.ColCount(), 8);
    EXPECT_EQ(Row(grid, 0),
              (std::vector<Text>{u"Bib", u"Start #", u"Name", u"Team", u"Club", u"Class", u"Result", u"Rank"}));
    // Ann's 50.00 is gone, so Cy rises from rank 3 to 2, behind Bo.
    EXPECT_EQ(Row(grid, 2), (std::vector<Text>{u"3", u"13", u"Cy Crest", u"T3", u"C3", u"K3", u"   51.00", u"2"}));

    // Everyone deleted: a heading row and one empty row.
    for (int32_t id : {2, 3, 4})
        DeleteCompetitor(state.RaceData(), id);
    list.RefreshCompetitorList(grid, 1000);
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(Row(grid, 1), std::vector<Text>(8));
}

TEST(CompetitorGrid, ColumnWidthsFromThePercentages)
{
    RaceState state;
    MakeQBRace(state, 2);
    MemorySortChoiceBox box;
    CompetitorList list(state, box);
    MemoryTextGrid grid;
    // Each width is the column's percentage of the total less 40, cut to a whole number: 7 percent
    // of 960 gives 67 and 20 percent gives 192.
    EXPECT_EQ(list.RefreshCompetitorList(grid, 1000),
              (std::vector<int>{67, 67, 192, 67, 67, 67, 96, 48, 96, 48, 96, 48}));
    EXPECT_EQ(list.ColumnWidths(1, 1000, 8), (std::vector<int>{96, 96, 192, 96, 96, 96, 144, 96}));
    // A resize before the first refresh sizes the one column the grid has.
    EXPECT_EQ(list.ColumnWidths(2, 540, 1), (std::vector<int>{35}));
    // A total of 40 leaves nothing to share out, so each width is 0.
    EXPECT_EQ(list.ColumnWidths(2, 40, 12), std::vector<int>(12, 0));
    // The grid still has the two-run columns when a one-run header arrives: the extra ones get no width.
    EXPECT_EQ(list.ColumnWidths(1, 1000, 10), (std::vector<int>{96, 96, 192, 96, 96, 96, 144, 96, 0, 0}));
    // Layout 3 is accepted but gives no widths, whereas layout 0 and a count of 51 columns throw.
    EXPECT_EQ(list.ColumnWidths(3, 1000, 2), (std::vector<int>{0, 0}));
    EXPECT_THROW(list.ColumnWidths(0, 1000, 2), RangeCheckError);
    EXPECT_THROW(list.ColumnWidths(2, 1000, 51), RangeCheckError);
}

// Columns is the expected count and also decides, by being 12 or not, which treatment of the rows
// is checked.
struct NoGenderCase {
    const char* Name;
    const char16_t* Software;
    int Columns;
};

TEST(CompetitorGrid, NoGenderChosenYet)
{
    const NoGenderCase cases[] = {{"QB", u"QB", 12}, {"other program", u"XY", 8}};
    for (const NoGenderCase& c : cases) {
        SCOPED_TRACE(c.Name);
        RaceState state;
        state.ConnectedSoftware = c.Software;
        // This competitor is stored but must not be listed, since no current gender selects a
        // list.
        AddCompetitor(state, 7, 1).Bib = u"7";
        MemorySortChoiceBox box;
        CompetitorList list(state, box);
        MemoryTextGrid grid(1, 3);
        // A marker that must vanish where the rows are rewritten and survive where the refresh
        // stops early.
        grid.SetCell(0, 1, u"old");
        ASSERT_NO_THROW(list.RefreshCompetitorList(grid, 1000));
        EXPECT_EQ(grid.ColCount(), c.Columns);
        EXPECT_EQ(grid.Cell(0, 0), u"Bib");
        if (c.Columns == 12) {
            // The heading row and one empty row.
            EXPECT_EQ(grid.RowCount(), 2);
            EXPECT_EQ(Row(grid, 1), std::vector<Text>(12));
        } else {
            // The single-run layout stops before the rows.
            EXPECT_EQ(grid.RowCount(), 3);
            EXPECT_EQ(grid.Cell(0, 1), u"old");
        }
    }
}
