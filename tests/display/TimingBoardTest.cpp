/*
 * Checks how race data becomes the timing board's grid, its DNF panel and its screen measurements.
 * Most tests fill a RaceState by hand, rebuild a CourseBoard from it, show that in an in-memory
 * grid and compare whole rows of cells. State, grid and board live in the fixture, so successive
 * updates within one test build on each other unless Reset is called. Row numbers are fixed
 * throughout: headings in row 0, Start Gate data in row 2, On Course in 5 to 7, Finished in 10 to
 * 12 and leaders in 15 to 19. The last tests check font sizes and column, row and panel
 * measurements as plain numbers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/TimingBoard.h"
#include "race/Conversions.h"

namespace {

using Row = std::vector<Text>;

// 36,000 seconds, or ten hours. The value is beyond 32 bits, so the constant and the instants
// built on it have to be int64_t.
constexpr int64_t TenOClock = 36'000'000'000; // microseconds

// A race of the current gender 1, filled by hand the way the messages would.
class Board : public ::testing::Test {
protected:
    // Sets the program, the gender and the run count but clears nothing: competitors, timing lines
    // and grid survive a second call. The test where another program takes over relies on that.
    void Race(int numRuns, const char* software = "QB")
    {
        state.ConnectedSoftware = AsciiText(software);
        state.RaceData().CurrentSex = 1;
        Men().NonComp.Header.NumRuns = numRuns;
    }

    // The index is fixed at 1 instead of following CurrentSex, so a test can select another gender
    // and still have its data in this block.
    SexType& Men() { return state.RaceData().SexData[1]; }

    // A fresh race and board for the next case of a table.
    void Reset()
    {
        // GoogleTest builds a new fixture for each test but not for each row of a table, so the
        // loops call this themselves. Replacing the grid also drops its headings, which is why the
        // first Update after it is expected to report HeadingsSet.
        ResetRaceData(state.RaceData());
        state.ConnectedSoftware.clear();
        state.TimingLines = TimingLinesType{};
        state.DNFBib.clear();
        grid = MemoryTextGrid();
        board = CourseBoard();
    }

    int Add(const char* bib, const char* name, const char* team = "", const char* cls = "", const char* club = "")
    {
        // The id asked for is one above the current count, so each call gets a new competitor.
        // Slots count from 1 in the order of the calls, and many tests pass those numbers to Run
        // directly instead of keeping the returned slot.
        const int slot = FindOrAddCompetitor(state.RaceData(), 1, Men().CompetitorCount + 1);
        QBCompetitorType& c = Men().Competitors[slot];
        c.Bib = AsciiText(bib);
        c.Name = AsciiText(name);
        c.Team = AsciiText(team);
        c.CompClass = AsciiText(cls);
        c.ClubQuota = AsciiText(club);
        return slot;
    }

    // A run with status 1 lasting ms; a status other than 1 keeps the instants too.
    void Run(int slot, int run, int32_t ms, int32_t status = 1)
    {
        TimeType& t = Men().Competitors[slot].Time[run];
        t.Status = status;
        t.MicroStart = TenOClock;
        // Milliseconds become microseconds: 50'000 gives a finish 50,000,000 after the start,
        // shown as 50.00. Widening before the multiplication matters, since a 32-bit product would
        // overflow for runs longer than about 35 minutes.
        t.MicroFinish = TenOClock + int64_t{ms} * 1000;
    }

    // The text holds five comma-separated fields: bib, first run, second run, combined and name. n
    // is the number of the timing line, which decides the grid row it ends up in.
    void Line(int n, const char* text) { StoreTimingLine(state.TimingLines, n, AsciiText(text)); }

    // A course message: the board rebuilt from the race, then shown in the grid.
    TimingUpdate Update()
    {
        // The order matters, because Show sees the rebuilt board and not the race. The TimingBoard
        // is a temporary, so when a second update reports no new headings, that cannot rest on
        // anything the previous TimingBoard object remembered.
        RebuildCourseBoard(state, board);
        return TimingBoard(grid).Show(board);
    }

    Row CellsOf(int row) const
    {
        Row cells;
        // Reads as many cells as the grid has columns at that moment, so comparing the result with
        // an expected row checks the width of the grid as well as its texts.
        for (int col = 0; col < grid.ColCount(); ++col)
            cells.push_back(grid.Cell(col, row));
        return cells;
    }

    Text Col0(int row) const { return grid.Cell(0, row); }

    RaceState state;
    MemoryTextGrid grid;
    CourseBoard board;
};

Row Texts(std::initializer_list<const char*> texts)
{
    Row row;
    for (const char* t : texts)
        row.push_back(AsciiText(t));
    return row;
}

} // namespace

// ---------------------------------------------------------------- headings

TEST_F(Board, HeadingsAndSectionLabelsFollowTheRunCount)
{
    struct Case {
        const char* name;
        const char* software;
        int numRuns;
        Row headings;
    };
    // The last case has a run count of 1 and still expects eight columns: with a program other
    // than QB the header's number does not decide the layout.
    const Case cases[] = {
        {"one run", "QB", 1, Texts({"Bib", "Name", "Team", "Class", "Club", "Result"})},
        {"two runs", "QB", 2,
         Texts({"Bib", "Name", "Team", "Class", "Club", "1st Run", "2nd Run", "Combined"})},
        {"another timing program lays out two runs", "XY", 1,
         Texts({"Bib", "Name", "Team", "Class", "Club", "1st Run", "2nd Run", "Combined"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        Race(c.numRuns, c.software);

        EXPECT_TRUE(Update().HeadingsSet);
        // One heading row plus four sections, each a label with its data rows: three rows are
        // taken by Start Gate with its spacer, five each by On Course and Finished with theirs,
        // and six by Leaders with its five places, so 1 + 3 + 5 + 5 + 6 = 20.
        EXPECT_EQ(grid.RowCount(), 20);
        EXPECT_EQ(CellsOf(0), c.headings);
        EXPECT_EQ(Col0(1), u"Start Gate");
        EXPECT_EQ(Col0(4), u"On Course");
        EXPECT_EQ(Col0(9), u"Finished");
        EXPECT_EQ(Col0(14), u"Leaders");
    }
}

TEST_F(Board, ShapeChangesOnlyWhenTheRunCountDoesAndKeepsOtherCells)
{
    Race(1);
    Line(1, "23,0:45.12,,,Anna Berg");
    EXPECT_TRUE(Update().HeadingsSet);
    EXPECT_FALSE(Update().HeadingsSet);

    Men().NonComp.Header.NumRuns = 2;
    EXPECT_TRUE(Update().HeadingsSet);
    // Five columns describe the competitor. One run adds a single Result column, making six; two
    // runs add 1st Run, 2nd Run and Combined, making eight. Column 5 therefore changes its heading
    // while columns 0 to 4 keep theirs.
    EXPECT_EQ(grid.ColCount(), 8);
    EXPECT_EQ(grid.Cell(5, 0), u"1st Run");
    EXPECT_EQ(grid.Cell(1, 2), u"Anna Berg");

    // Back to one run: the grid narrows, "Result" returns.
    Men().NonComp.Header.NumRuns = 1;
    EXPECT_TRUE(Update().HeadingsSet);
    EXPECT_EQ(grid.ColCount(), 6);
    EXPECT_EQ(grid.Cell(5, 0), u"Result");

    // A run count the board has no layout for leaves the shape as it is.
    Men().NonComp.Header.NumRuns = 3;
    EXPECT_FALSE(Update().HeadingsSet);
    EXPECT_EQ(grid.ColCount(), 6);
}

// A race without a number of runs keeps the "not started" cell whatever the
// timing lines and the other gender hold, and nothing raises.
TEST_F(Board, NoRunsYetKeepsTheNotStartedCell)
{
    struct Case {
        const char* name;
        int currentSex;
        int numRunsOfMen;
    };
    // In the first and third cases the block at index 1 does have two runs, which shows that a run
    // count is not borrowed from a gender that is not the current one.
    const Case cases[] = {
        {"no gender chosen yet", 0, 2},
        {"header still missing", 1, 0},
        {"a gender the race does not have", 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        // Has to follow Reset, which would otherwise replace the grid and lose the single cell
        // whose survival is checked below.
        TimingBoard::ShowNotStarted(grid);
        Race(c.numRunsOfMen);
        Run(Add("7", "Anna Berg"), 1, 50'000);
        // Set after Race, because Race puts the current gender back to 1.
        state.RaceData().CurrentSex = c.currentSex;
        Line(1, "7,0:45.12,,,");
        state.DNFBib = u"7";

        TimingUpdate update;
        ASSERT_NO_THROW(update = Update());

        EXPECT_FALSE(update.HeadingsSet);
        EXPECT_EQ(grid.ColCount(), 1);
        EXPECT_EQ(grid.RowCount(), 1);
        EXPECT_EQ(Col0(0), u"Timing hasn't started yet");
        // The bib is only looked up in the current gender's block.
        const bool lookedUp = c.currentSex == 1;
        EXPECT_EQ(update.Panel, (DnfPanelState{true, lookedUp ? u"Bib 7, Anna Berg  --->  DNF" : u"Bib 7  --->  DNF"}));
        // Leaders are counted from 1, and an Index of 0 marks an empty place. With gender 1 chosen
        // the competitor leads even though the header has no run count, so finding leaders does
        // not wait for the headings.
        EXPECT_EQ(ComputeLeaders(state)[1].Index, lookedUp ? 1 : 0);
    }
}

// ---------------------------------------------------------------- timing lines

TEST_F(Board, TimingLinesFillTheirSectionsWithOnCourseShiftedLeft)
{
    Race(2);
    Line(1, "1,0:10.00,0:11.00,comb1,Start Gate Skier");
    Line(2, "2,0:20.00,0:21.00,comb2,Hidden Skier");
    Line(3, "3,0:30.00,0:31.00,comb3,Course One");
    Line(4, "4,0:40.00,0:41.00,comb4,Course Two");
    Line(5, "5,0:50.00,0:51.00,comb5,Course Three");
    Line(6, "6,1:00.00,1:01.00,comb6,Finish One");
    Line(7, "7,1:10.00,1:11.00,comb7,Finish Two");
    Line(8, "8,1:20.00,1:21.00,comb8,Finish Three");
    Update();

    struct Case {
        int row;
        Row cells;
    };
    // Run times fill 13 characters. At the start gate and finish they end at the right edge, as in
    // six spaces and 0:10.00; on course they have two spaces before and four after, which moves
    // them four places left. The combined text is taken from the line without padding.
    const Case cases[] = {
        {2, Texts({"1", "Start Gate Skier", "", "", "", "      0:10.00", "      0:11.00", "comb1"})},
        {5, Texts({"3", "Course One", "", "", "", "  0:30.00    ", "  0:31.00    ", "comb3"})},
        {6, Texts({"4", "Course Two", "", "", "", "  0:40.00    ", "  0:41.00    ", "comb4"})},
        {7, Texts({"5", "Course Three", "", "", "", "  0:50.00    ", "  0:51.00    ", "comb5"})},
        {10, Texts({"6", "Finish One", "", "", "", "      1:00.00", "      1:01.00", "comb6"})},
        {11, Texts({"7", "Finish Two", "", "", "", "      1:10.00", "      1:11.00", "comb7"})},
        {12, Texts({"8", "Finish Three", "", "", "", "      1:20.00", "      1:21.00", "comb8"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.row));
        EXPECT_EQ(CellsOf(c.row), c.cells);
    }
    // Timing line 2 has no row, and the spacer rows stay empty.
    for (int row = 0; row < grid.RowCount(); ++row)
        EXPECT_NE(grid.Cell(1, row), u"Hidden Skier") << "row " << row;
    // Row(8) is eight empty texts, which also requires the grid to have its two-run width.
    for (int row : {3, 8, 13})
        EXPECT_EQ(CellsOf(row), Row(8)) << "row " << row;
}

TEST_F(Board, OneRunRowsFillOnlyTheResultColumn)
{
    Race(1);
    Line(4, "12,0:45.12,0:46.00,1:31.12,Course Two");
    Update();
    EXPECT_EQ(CellsOf(6), Texts({"12", "Course Two", "", "", "", "  0:45.12    "}));
}

// Successive messages for the Finished row 10: what the name columns keep.
TEST_F(Board, NameColumnsComeFromTheDatabaseOrKeepEarlierText)
{
    Race(2);
    Add("A7", "Anna Berg", "Norway", "U16", "Voss");
    Add("9", "Bo Lind", "Sweden", "U18", "Are");
    struct Step {
        const char* name;
        const char* software;
        const char* line;
        Row expected;
    };
    // The steps depend on their order, since each starts from the cells the previous one left. The
    // first also shows that the look-up ignores case: a7 finds the competitor stored as A7, but
    // the bib cell keeps the spelling of the line.
    const Step steps[] = {
        {"bib found, no name: all four from the database", "QB", "a7,0:58.20,,,",
         Texts({"a7", "Anna Berg", "Norway", "U16", "Voss", "      0:58.20", "             ", ""})},
        {"bib not found: name columns keep the earlier line's", "QB", "31,1:00.00,,,",
         Texts({"31", "Anna Berg", "Norway", "U16", "Voss", "      1:00.00", "             ", ""})},
        {"a name in the line: team, class and club stay", "QB", "32,1:01.00,0:59.00,2:00.00,Cy Dahl",
         Texts({"32", "Cy Dahl", "Norway", "U16", "Voss", "      1:01.00", "      0:59.00", "2:00.00"})},
        {"another bib found overwrites all four", "QB", "9,1:02.00,,,",
         Texts({"9", "Bo Lind", "Sweden", "U18", "Are", "      1:02.00", "             ", ""})},
        {"another timing program: no look-up", "XY", "A7,1:03.00,,,",
         Texts({"A7", "Bo Lind", "Sweden", "U18", "Are", "      1:03.00", "             ", ""})},
        {"an empty bib clears the whole row", "XY", ",1:04.00,1:05.00,2:09.00,Cy Dahl", Row(8)},
    };
    // There is no Reset in this loop on purpose: with a fresh grid there would be no earlier name,
    // team, class or club to keep.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        state.ConnectedSoftware = AsciiText(s.software);
        Line(6, s.line);
        Update();
        EXPECT_EQ(CellsOf(10), s.expected);
    }
}

// The data covers a name from the database, a name from the line and a leader row. The second
// Update rebuilds and shows all of it again, and an unchanged write counter proves that equal
// cells were skipped; rewriting them would raise it.
TEST_F(Board, UnchangedCellsAreNotWrittenAgain)
{
    Race(2);
    Add("7", "Anna Berg");
    Run(1, 1, 50'000);
    Line(1, "7,0:45.12,,,");
    Line(6, "9,1:02.34,,,Bo Lind");
    Update();
    const int64_t writes = grid.Writes();
    Update();
    EXPECT_EQ(grid.Writes(), writes);
}

// ---------------------------------------------------------------- leaders

TEST_F(Board, LeadersAreTheFiveFastestInStorageOrderOnTies)
{
    struct Case {
        const char* name;
        std::vector<int32_t> times; // ms per competitor in storage order, 0 = no time
        std::vector<const char*> leaderBibs;
    };
    // With 54.00 as the fifth time, a sixth competitor at 54.00 stays out, but one at 53.99 takes
    // the place and bib 1 drops off. Ties are settled by storage order, so bibs 2 and 3, both at
    // 50.00, stay in that order.
    const Case cases[] = {
        {"fewer than five with a time", {52'000, 0, 50'000}, {"3", "1"}},
        {"equal fastest times: the one stored first leads", {51'000, 50'000, 50'000}, {"2", "3", "1"}},
        {"equal to the fifth does not enter",
         {54'000, 53'000, 52'000, 51'000, 50'000, 54'000}, {"5", "4", "3", "2", "1"}},
        {"faster than the fifth pushes it out",
         {54'000, 53'000, 52'000, 51'000, 50'000, 53'990}, {"5", "4", "3", "2", "6"}},
        {"a new fastest goes to the top", {50'000, 51'000, 52'000, 53'000, 54'000, 49'000},
         {"6", "1", "2", "3", "4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        Race(1);
        for (size_t i = 0; i < c.times.size(); ++i) {
            // Bibs are the storage positions counted from 1, which lets the expected lists name
            // competitors by position. The temporary string lives until the end of this statement,
            // so the pointer is valid throughout the call.
            const int slot = Add(std::to_string(i + 1).c_str(), "");
            if (c.times[i] != 0)
                Run(slot, 1, c.times[i]);
        }
        Update();
        for (int i = 1; i <= 5; ++i) {
            const size_t n = static_cast<size_t>(i - 1);
            // Places beyond the expected list must be empty, and for those the whole row is
            // compared, so no name or time may be left beside an empty bib.
            const Text expected = n < c.leaderBibs.size() ? AsciiText(c.leaderBibs[n]) : Text();
            EXPECT_EQ(Col0(14 + i), expected) << "leader " << i;
            if (expected.empty()) {
                EXPECT_EQ(CellsOf(14 + i), Row(6)) << "leader " << i;
            }
        }
    }
}

TEST_F(Board, LeaderRowsShowTheCompetitorAndRankedResults)
{
    Race(1);
    Add("7", "Anna Berg", "Norway", "U16", "Voss");
    Add("9", "Bo Lind", "Sweden", "U18", "Are");
    Add("11", "Cy Dahl", "Finland", "U16", "Oulu");
    Add("13", "Di Ek", "Norway", "U18", "Geilo");
    Run(1, 1, 50'000);
    Run(2, 1, 50'000);
    Run(3, 1, 51'000);
    Run(4, 1, 49'000, 2); // a DNF carrying instants is no leader
    Update();

    // Equal times share a rank and the next rank skips: 50.00, 50.00 and 51.00 give 1, 1 and 3.
    // The time and its rank in brackets together fill the same 13 characters as the times of the
    // timing lines.
    EXPECT_EQ(CellsOf(15), Texts({"7", "Anna Berg", "Norway", "U16", "Voss", "    50.00 (1)"}));
    EXPECT_EQ(CellsOf(16), Texts({"9", "Bo Lind", "Sweden", "U18", "Are", "    50.00 (1)"}));
    EXPECT_EQ(CellsOf(17), Texts({"11", "Cy Dahl", "Finland", "U16", "Oulu", "    51.00 (3)"}));
    EXPECT_EQ(CellsOf(18), Row(6));
    EXPECT_EQ(CellsOf(19), Row(6));
}

TEST_F(Board, LeadersSwitchToCombinedTimesOnceASecondRunHasAStatus)
{
    Race(2);
    Add("7", "Anna Berg");
    Add("9", "Bo Lind");
    Add("11", "Cy Dahl");
    Run(1, 1, 50'000);
    Run(2, 1, 49'000);
    Run(3, 1, 51'000);
    Update();
    // No one has had a second run yet: nothing there says "DNS".
    EXPECT_EQ(CellsOf(15), Texts({"9", "Bo Lind", "", "", "", "    49.00 (1)", "             ", "             "}));
    EXPECT_EQ(Col0(16), u"7");
    EXPECT_EQ(Col0(17), u"11");

    // Only competitors with both runs finished stay among the leaders.
    Run(1, 2, 52'000);
    // Status 2 gives bib 9 a second run without a finished time, so it has no combined result and
    // falls out although it led after the first run. Bib 11 falls out too, having no second run at
    // all.
    Run(2, 2, 0, 2);
    Update();
    // The combined time is 50.00 + 52.00 = 102 seconds, shown as 1:42.00. The first run still
    // ranks second, because run ranks go on counting bib 9's 49.00 after it has left the leaders.
    EXPECT_EQ(CellsOf(15), Texts({"7", "Anna Berg", "", "", "", "    50.00 (2)", "    52.00 (1)", "  1:42.00 (1)"}));
    EXPECT_EQ(CellsOf(16), Row(8));
    EXPECT_EQ(CellsOf(17), Row(8));
}

// ---------------------------------------------------------------- layouts

TEST_F(Board, EachLayoutShowsItsColumnsAndOnlyTheRunsThatCountSoFar)
{
    struct Case {
        const char* name;
        BoardLayoutKind layout;
        bool secondRunStarted;
        Row headings;
        Row leader;
    };
    const Case cases[] = {
        {"standard, first run of two", BoardLayoutKind::Standard, false,
         Texts({"Bib", "Name", "Team", "Class", "Club", "1st Run", "2nd Run", "Combined"}),
         Texts({"9", "Bo Lind", "SWE", "", "", "    49.00 (1)", "             ", "             "})},
        {"finish area, first run of two: no empty second-run columns", BoardLayoutKind::FinishArea, false,
         Texts({"Bib", "Name", "Team", "1st Run", "Rank", "Gap"}),
         Texts({"9", "Bo Lind", "SWE", "    49.00 (1)", "1", ""})},
        {"finish area, once the combined counts", BoardLayoutKind::FinishArea, true,
         Texts({"Bib", "Name", "Team", "1st Run", "2nd Run", "Combined", "Rank", "Gap"}),
         Texts({"7", "Anna Berg", "NOR", "    50.00 (2)", "    52.00 (1)", "  1:42.00 (1)", "1", ""})},
        {"large type, first run of two", BoardLayoutKind::LargeType, false,
         Texts({"Bib", "Name", "1st Run", "Rank", "Gap"}), Texts({"9", "Bo Lind", "    49.00 (1)", "1", ""})},
        {"large type, once the combined counts", BoardLayoutKind::LargeType, true,
         Texts({"Bib", "Name", "Combined", "Rank", "Gap"}), Texts({"7", "Anna Berg", "  1:42.00 (1)", "1", ""})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        Race(2);
        Add("7", "Anna Berg", "NOR");
        Add("9", "Bo Lind", "SWE");
        Run(1, 1, 50'000);
        Run(2, 1, 49'000);
        // A second run for bib 7 alone is enough to switch the leaders to combined times, so the
        // expected leader changes from bib 9 to bib 7.
        if (c.secondRunStarted)
            Run(1, 2, 52'000);
        RebuildCourseBoard(state, board);
        // Update would use the default layout, so the board is built here with the layout of the
        // case.
        const TimingUpdate update = TimingBoard(grid, EnglishTimingWords(), {c.layout, 0}).Show(board);
        EXPECT_TRUE(update.HeadingsSet);
        EXPECT_EQ(CellsOf(0), c.headings);
        EXPECT_EQ(CellsOf(LeadersGridRow), c.leader);
        EXPECT_EQ(Col0(9), u"Finished");
    }
}

TEST_F(Board, RankAndGapAreTheFieldsInTheKindTheLeadersCount)
{
    Race(1);
    Add("7", "Anna Berg");
    Add("9", "Bo Lind");
    Add("11", "Cy Dahl");
    Add("12", "Di Moe");
    Run(1, 1, 50'000);
    Run(2, 1, 49'000);
    Run(3, 1, 49'000); // a tie for first
    Run(4, 1, 0, 2);   // DNF: no rank, no gap
    Line(6, "12,DNF,,,");
    Line(7, "7,50.00,,,");
    Line(8, "11,49.00,,,");
    RebuildCourseBoard(state, board);
    EXPECT_EQ(board.Finished[0].Rank, u"");
    EXPECT_EQ(board.Finished[0].Gap, u"");
    EXPECT_EQ(board.Finished[1].Rank, u"3");
    EXPECT_EQ(board.Finished[1].Gap, u"+1.00");
    EXPECT_EQ(board.Finished[2].Rank, u"1");
    EXPECT_EQ(board.Finished[2].Gap, u"");
    EXPECT_EQ(board.Leaders[2].Rank, u"3");
    EXPECT_EQ(board.Leaders[2].Gap, u"+1.00");
    EXPECT_EQ(board.Leaders[3].Rank, u"");

    // The shape changes with the layout's columns, not with the run count alone.
    TimingBoard finish(grid, EnglishTimingWords(), {BoardLayoutKind::FinishArea, 0});
    // Switching layouts sets new headings although the race still has one run, and showing the
    // same layout again does not. Going back to the default layout sets them once more and brings
    // Result back to column 5.
    EXPECT_TRUE(finish.Show(board).HeadingsSet);
    EXPECT_FALSE(finish.Show(board).HeadingsSet);
    EXPECT_TRUE(TimingBoard(grid).Show(board).HeadingsSet);
    EXPECT_EQ(grid.ColCount(), 6);
    EXPECT_EQ(grid.Cell(5, 0), u"Result");
}

TEST(BoardFontPoints, StepsFromTheLayoutsSizeUpToWhatTheRowHolds)
{
    struct Case {
        const char* name;
        BoardLayoutKind layout;
        int step;
        int points;
    };
    // A 1920 x 1000 grid with rows of 48 pixels: the standard size is 22 points.
    const Case cases[] = {
        {"standard, no step: the timing screen's own size", BoardLayoutKind::Standard, 0, 22},
        {"one step larger", BoardLayoutKind::Standard, 1, 24},
        {"three steps smaller", BoardLayoutKind::Standard, -3, 14},
        {"steps beyond the last count as the last", BoardLayoutKind::Standard, -9, 14},
        {"large type starts a third larger", BoardLayoutKind::LargeType, 0, 28},
        {"and stops where the row is full", BoardLayoutKind::LargeType, 4, 28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BoardFontPoints(c.layout, c.step, 1920, 1000, 48), c.points);
    }
}

TEST_F(Board, AnotherTimingProgramLeavesTheLeaderRowsUntouched)
{
    Race(2);
    Add("7", "Anna Berg");
    Run(1, 1, 50'000);
    Line(1, "7,0:45.12,,,");
    Update();
    ASSERT_EQ(Col0(15), u"7");
    // Another program takes over: its leaders are nobody's, the old rows stand.
    Race(2, "XY");
    Add("9", "Bo Lind");
    Run(2, 1, 40'000);
    Line(1, "9,0:40.00,,,");
    Update();
    EXPECT_EQ(grid.ColCount(), 8);
    EXPECT_EQ(Col0(2), u"9");
    EXPECT_EQ(Col0(15), u"7");
    EXPECT_EQ(Col0(16), u"");
    EXPECT_EQ(ComputeLeaders(state), TimingLeadersType{});
}

// ---------------------------------------------------------------- DNF panel

TEST_F(Board, DNFPanelAnnouncesTheBibWithTheNameWhenKnown)
{
    Race(1);
    Add("A7", "Anna Berg");
    struct Case {
        const char* dnfBib;
        DnfPanelState expected;
    };
    // The look-up ignores case, but the caption repeats the bib as it was sent. An unknown bib is
    // still announced, without a name, and an empty one hides the panel.
    const Case cases[] = {
        {"a7", {true, u"Bib a7, Anna Berg  --->  DNF"}},
        {"99", {true, u"Bib 99  --->  DNF"}},
        {"", {false, u""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dnfBib);
        state.DNFBib = AsciiText(c.dnfBib);
        EXPECT_EQ(Update().Panel, c.expected);
    }
}

// ---------------------------------------------------------------- layout

TEST(TimingLayout, FollowsTheTabAndTheGrid)
{
    struct Case {
        const char* name;
        int numRuns; // 0: the grid still shows the "not started" cell
        TimingGeometry geometry;
        std::vector<int> widths;
        int rowHeight;
        std::optional<int> fontPoints;
        int panelLeft;
        int panelTop;
    };
    // The widths share out the tab width less 20 pixels. One run uses tenths, 1-4-1-1-1-2, so 800
    // gives 78 and 312. Two runs use hundredths, 10-21-8-8-8-15-15-15, each rounded down: 21% of
    // 780 is 163.8, giving 163. In the last case the panel would start at -36.5 and is placed at
    // -36, where rounding down would give -37.
    const Case cases[] = {
        {"one run, grid filling an 800 x 430 tab", 1, {800, 430, 800, 430}, {78, 312, 78, 78, 78, 156}, 20, 9, 263, 158},
        {"two runs, same tab", 2, {800, 430, 800, 430}, {78, 163, 62, 62, 62, 117, 117, 117}, 20, 9, 263, 158},
        {"widths and rows from the tab, font and panel from the grid", 1, {1000, 630, 990, 620},
         {98, 392, 98, 98, 98, 196}, 30, 13, 358, 234},
        {"a narrow tab takes the font from the width", 2, {300, 600, 300, 600},
         {28, 58, 22, 22, 22, 42, 42, 42}, 28, 5, 13, 226},
        {"not started: widths and font stay", 0, {800, 430, 800, 430}, {}, 20, std::nullopt, 263, 158},
        {"smaller than the panel: division truncates toward zero", 1, {200, 20, 200, 20},
         {18, 72, 18, 18, 18, 36}, 0, 0, -36, -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaceState state;
        state.ConnectedSoftware = u"QB";
        state.RaceData().CurrentSex = 2;
        state.RaceData().SexData[2].NonComp.Header.NumRuns = c.numRuns;
        MemoryTextGrid grid;
        CourseBoard course;
        RebuildCourseBoard(state, course);
        TimingBoard board(grid);
        // Comes before Show so that the case without runs keeps the single cell, for which no
        // widths and no font are expected; row height and panel position are still worked out.
        TimingBoard::ShowNotStarted(grid);
        board.Show(course);

        const TimingLayout layout = board.LayoutTimingScreen(c.geometry, course.Runs);
        EXPECT_EQ(layout.ColumnWidths, c.widths);
        EXPECT_EQ(layout.RowHeight, c.rowHeight);
        EXPECT_EQ(layout.FontPoints, c.fontPoints);
        EXPECT_EQ(layout.PanelLeft, c.panelLeft);
        EXPECT_EQ(layout.PanelTop, c.panelTop);
    }
}

TEST(TimingLayout, WidthsStayWhileTheShapeDoesNotMatchTheRuns)
{
    RaceState state;
    state.ConnectedSoftware = u"QB";
    state.RaceData().CurrentSex = 1;
    state.RaceData().SexData[1].NonComp.Header.NumRuns = 2;
    MemoryTextGrid grid;
    TimingBoard board(grid);
    // Gives the grid the six columns of one run while the race has two. Widths for eight columns
    // would not fit it, so none are returned, but the font does not depend on the columns and is
    // still 9.
    board.SetTimingHeadings(1);

    const TimingLayout layout = board.LayoutTimingScreen({800, 430, 800, 430}, TimingRunCount(state));
    EXPECT_TRUE(layout.ColumnWidths.empty());
    EXPECT_EQ(layout.FontPoints, 9);
}
