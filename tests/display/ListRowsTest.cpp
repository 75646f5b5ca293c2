// The list's kept rows: the same texts as the grid refresh through any run
// of changes, a change report that covers every changed cell and nothing
// else, and texts made only when asked for.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "display/CompetitorList.h"
#include "display/ListFilter.h"
#include "display/ListRace.h"
#include "race/ResultRules.h"

using namespace listtest;

namespace {

// All texts of a table copied out at one moment, Rows being indexed by row and then by column. It
// has to be a copy: the next refresh changes the rows in place, and the test still needs what they
// read before it.
struct Snapshot {
    std::vector<Text> Headings;
    std::vector<std::vector<Text>> Rows;
};

// Takes the rows by non-const reference, since asking for a cell may make its text at that moment.
// Body rows count from 0 here and the headings stand apart, while the grid below keeps its
// headings in row 0.
Snapshot Read(ListRows& rows)
{
    Snapshot shot;
    for (int c = 0; c < rows.ColCount(); ++c)
        shot.Headings.push_back(rows.Heading(c));
    for (int r = 0; r < rows.RowCount(); ++r) {
        shot.Rows.emplace_back();
        for (int c = 0; c < rows.ColCount(); ++c)
            shot.Rows.back().push_back(rows.Cell(c, r));
    }
    return shot;
}

// The grid's heading row is the headings; its rows 1.. are the body rows.
Snapshot Read(const MemoryTextGrid& grid)
{
    Snapshot shot;
    for (int c = 0; c < grid.ColCount(); ++c)
        shot.Headings.push_back(grid.Cell(c, 0));
    for (int r = 1; r < grid.RowCount(); ++r) {
        shot.Rows.emplace_back();
        for (int c = 0; c < grid.ColCount(); ++c)
            shot.Rows.back().push_back(grid.Cell(c, r));
    }
    return shot;
}

// Both ends of a span belong to it: {0, 1, 8, 11} takes in rows 0 and 1 and columns 8 to 11, so
// cell (1, 11) is inside and (1, 12) is not.
bool InSpans(const ListRowsChange& change, int row, int col)
{
    for (const ListRowsChange::Span& span : change.Cells)
        if (row >= span.FirstRow && row <= span.LastRow && col >= span.FirstCol && col <= span.LastCol)
            return true;
    return false;
}

// Draws from small pools so that awkward cases come up often: bibs lie in 0 to 39 and may repeat,
// names and classes may be empty, and u" U14" differs from u"U14" only by its blank.
void AddRandomCompetitor(RaceState& state, std::mt19937& random, int32_t id)
{
    const char16_t* names[] = {u"Ann", u"Bo", u"Cy", u"Dee", u""};
    const char16_t* classes[] = {u"U12", u"U14", u" U14", u""};
    const int32_t statuses[] = {0, 1, 1, 1, 2, 4, 5, 3};
    QBCompetitorType& c = AddCompetitor(state, id);
    c.Bib = DecimalText(random() % 40);
    c.StartNumber = DecimalText(random() % 40);
    c.Name = names[random() % 5];
    c.Team = names[random() % 5];
    c.ClubQuota = names[random() % 5];
    c.CompClass = classes[random() % 4];
    for (int run = 1; run <= 2; ++run) {
        // Few distinct times, so ties are common; some finishes have no time.
        const int64_t ms = random() % 5 == 0 ? 0 : 50000 + 10 * static_cast<int64_t>(random() % 6);
        // Status and time are drawn apart, so a run with status 1 can have time 0, and a run with
        // another status can have a time. Status 1 fills three of the eight places, which makes it
        // the most frequent.
        SetRun(c, run, statuses[random() % 8], ms);
    }
}

} // namespace

// Both refreshes run side by side through changes of every kind; after
// each, the kept rows read as the grid does, and every cell that changed
// in rows and columns kept is inside the reported spans.
TEST(ListRows, SameTextsAsTheGridAndEveryChangeReported)
{
    // A fixed seed, so a failure comes back at the same race and step, which the trace below
    // names.
    std::mt19937 random(1703);
    for (int race = 0; race < 30; ++race) {
        RaceState state;
        MakeQBRace(state, 1 + race % 2);
        MemorySortChoiceBox gridBox;
        MemorySortChoiceBox rowsBox;
        // Both lists work on the same state but have a sort box and an output each, so a
        // difference in the texts can only come from the way they refresh.
        CompetitorList gridList(state, gridBox);
        CompetitorList rowsList(state, rowsBox);
        MemoryTextGrid grid(1, 2);
        ListRows rows;
        int32_t nextId = 1;
        for (int i = 0; i < 1 + race % 9; ++i)
            AddRandomCompetitor(state, random, nextId++);
        // Rows that were never refreshed are the starting point: the first change report must
        // count from them.
        Snapshot before = Read(rows);
        for (int step = 0; step < 40; ++step) {
            SexType& men = state.RaceData().SexData[1];
            const int n = men.CompetitorCount;
            // Draws 7 and 8 both fall to the default, so edits of a single competitor come twice
            // as often as any other kind of change.
            switch (random() % 9) {
            case 0: AddRandomCompetitor(state, random, nextId++); break;
            case 1:
                // Slots count from 1, so the draw 0 to n - 1 is moved up by one. Without the check
                // an empty list would take a remainder by zero; the step then changes nothing, but
                // both lists still refresh.
                if (n > 0)
                    DeleteCompetitor(state.RaceData(), men.Competitors[1 + static_cast<int>(random() % static_cast<uint32_t>(n))].CompID);
                break;
            // Switches between one and two runs: 1 becomes 2 and 2 becomes 1. A count of 0 is
            // taken as 1 and also becomes 2.
            case 2: men.NonComp.Header.NumRuns = 3 - std::max(1, men.NonComp.Header.NumRuns); break;
            case 3: {
                const bool on = random() % 2 == 0;
                gridList.SetExtraColumn(on ? &ClassRankColumn() : nullptr);
                rowsList.SetExtraColumn(on ? &ClassRankColumn() : nullptr);
                break;
            }
            case 4: {
                const Text choice = random() % 2 ? u"Automatic" : u"Name";
                // Each list has its own box, so both get the choice. Only one of them sorts,
                // because the competitors lie in the state that the two share.
                gridBox.Current = rowsBox.Current = choice;
                gridList.SortCompetitors();
                break;
            }
            case 5: state.RaceData().CurrentSex = random() % 4 == 0 ? 0 : 1; break;
            case 6: state.ConnectedSoftware = random() % 4 == 0 ? u"XY" : u"QB"; break;
            default:
                if (n > 0) {
                    QBCompetitorType& c = men.Competitors[1 + static_cast<int>(random() % static_cast<uint32_t>(n))];
                    if (random() % 2)
                        SetRun(c, 1 + static_cast<int>(random() % 2), static_cast<int32_t>(random() % 3), 49990);
                    else
                        c.Name += u"x";
                }
            }
            SCOPED_TRACE("race " + std::to_string(race) + " step " + std::to_string(step));
            gridList.RefreshCompetitorList(grid, 1000);
            rowsList.RefreshCompetitorList(rows, 1000);
            const Snapshot after = Read(rows);
            ASSERT_EQ(after.Headings, Read(grid).Headings);
            ASSERT_EQ(after.Rows, Read(grid).Rows);

            const ListRowsChange& change = rows.LastChange();
            EXPECT_EQ(change.OldRowCount, static_cast<int>(before.Rows.size()));
            EXPECT_EQ(change.RowCount, static_cast<int>(after.Rows.size()));
            EXPECT_EQ(change.OldColCount, static_cast<int>(before.Headings.size()));
            EXPECT_EQ(change.ColCount, static_cast<int>(after.Headings.size()));
            // Only rows and columns present both before and after can be compared. Going from 3
            // rows to 4 compares rows 0 to 2; the fourth shows in the row counts alone.
            const size_t keptRows = std::min(before.Rows.size(), after.Rows.size());
            const size_t keptCols = std::min(before.Headings.size(), after.Headings.size());
            for (size_t c = 0; c < keptCols; ++c) {
                // A negative FirstHeading means that no heading is reported; otherwise the range
                // includes both its ends.
                const bool reported = change.FirstHeading >= 0 && static_cast<int>(c) >= change.FirstHeading
                                   && static_cast<int>(c) <= change.LastHeading;
                if (before.Headings[c] != after.Headings[c]) {
                    EXPECT_TRUE(reported) << "heading " << c;
                }
            }
            for (size_t r = 0; r < keptRows; ++r) {
                for (size_t c = 0; c < keptCols; ++c) {
                    if (before.Rows[r][c] != after.Rows[r][c]) {
                        ASSERT_TRUE(InSpans(change, static_cast<int>(r), static_cast<int>(c))) << r << "," << c;
                    }
                }
            }
            // A span must stay within the kept rows and must not be upside down. This test doesn't
            // ask whether a reported cell really changed; the next one does so by comparing exact
            // spans.
            for (const ListRowsChange::Span& span : change.Cells) {
                EXPECT_LT(span.LastRow, static_cast<int>(keptRows));
                EXPECT_LE(span.FirstRow, span.LastRow);
            }
            before = after;
        }
    }
}

TEST(ListRows, ReportsOnlyTheCellsThatChanged)
{
    RaceState state;
    MakeQBRace(state, 2);
    // Milliseconds of run 1 and run 2, where 0 stands for a second run not yet done. Combined,
    // racer 1 has 101000 and racer 3 has 100000, so racer 3 leads and racer 1 is second.
    const int64_t runs[][2] = {{50000, 51000}, {50000, 0}, {51000, 49000}};
    for (int32_t id = 1; id <= 3; ++id) {
        QBCompetitorType& c = AddCompetitor(state, id);
        c.Name = u"Racer " + DecimalText(id);
        SetRun(c, 1, 1, runs[id - 1][0]);
        SetRun(c, 2, runs[id - 1][1] != 0 ? 1 : 0, runs[id - 1][1]);
    }
    MemorySortChoiceBox box;
    CompetitorList list(state, box);
    ListRows rows;
    list.RefreshCompetitorList(rows, 1000);
    EXPECT_EQ(rows.LastChange().ColCount, 12);
    EXPECT_EQ(rows.LastChange().RowCount, 3);
    // Nothing changed since the refresh before, so this one must replace the first report with an
    // empty one.
    list.RefreshCompetitorList(rows, 1000);
    EXPECT_TRUE(rows.LastChange().Empty());

    // Racer 2 finishes the second run in 50.00: his second run, combined and
    // their ranks (columns 8 to 11), and racer 1's second-run and combined
    // ranks, which drop behind him. Neighbouring rows make one span.
    SetRun(state.RaceData().SexData[1].Competitors[2], 2, 1, 50000);
    list.RefreshCompetitorList(rows, 1000);
    // Racer 2 now has 100000 combined and ties with racer 3, who stays first in both ranks, so row
    // 2 is in no span. Racer 1 drops from second to third in both. The span is one rectangle over
    // rows 0 and 1, so it also takes in racer 1's unchanged times in columns 8 and 10.
    EXPECT_EQ(rows.LastChange().Cells, (std::vector<ListRowsChange::Span>{{0, 1, 8, 11}}));
    EXPECT_EQ(rows.Cell(10, 1), u" 1:40.00");

    // Rows apart are spans apart.
    state.RaceData().SexData[1].Competitors[1].Name = u"Racer A";
    state.RaceData().SexData[1].Competitors[3].Name = u"Racer C";
    list.RefreshCompetitorList(rows, 1000);
    EXPECT_EQ(rows.LastChange().Cells, (std::vector<ListRowsChange::Span>{{0, 0, 2, 2}, {2, 2, 2, 2}}));

    // A competitor more is a row more, not a changed row.
    AddCompetitor(state, 4).Name = u"Racer 4";
    list.RefreshCompetitorList(rows, 1000);
    EXPECT_EQ(rows.LastChange().OldRowCount, 3);
    EXPECT_EQ(rows.LastChange().RowCount, 4);
    // Racer 4 has no run yet, so nobody's rank moves. A newcomer with a good time could change
    // cells in the rows above as well.
    EXPECT_TRUE(rows.LastChange().Cells.empty());
    EXPECT_EQ(rows.Cell(2, 3), u"Racer 4");
}

namespace {
// The column's functions get no place to count in, so the counter stands outside them. The test
// sets it back to 0 before it starts.
int madeTexts = 0;
// Builds its text from the bib, while CountedValue below takes the id. The two ways can thus be
// told apart once an id changes and the bib doesn't.
const Text& CountedCell(ListCells& cells, const QBCompetitorType& competitor, int)
{
    return cells.Keep(competitor.Bib + u"!");
}
int64_t CountedValue(ListCells&, const QBCompetitorType& competitor, int) { return competitor.CompID; }
Text CountedText(int64_t value)
{
    ++madeTexts;
    return DecimalText(value) + u"!";
}
// Leaves the competitors where they are, so that slot 42 stays in row 41.
void NoSort(RaceState&) {}
constexpr ListColumn CountedColumn{u"Counted", {u"Counted", 10}, {u"Counted", 10}, CountedCell, NoSort,
                                   CountedValue, CountedText};
} // namespace

TEST(ListRows, TextsAreMadeWhenAskedForAndOnceForEachValue)
{
    RaceState state;
    MakeQBRace(state, 1);
    for (int32_t id = 1; id <= 500; ++id)
        AddCompetitor(state, id);
    MemorySortChoiceBox box;
    const ListColumn columns[] = {CountedColumn};
    CompetitorList list(state, box, columns);
    ListRows rows;
    madeTexts = 0;
    list.RefreshCompetitorList(rows, 1000);
    list.RefreshCompetitorList(rows, 1000);
    EXPECT_EQ(madeTexts, 0);
    // Cell takes the column first and then the row. Rows count from 0 and slots from 1, so row 41
    // is the competitor with id 42. Asking again on the next line must not make the text again.
    EXPECT_EQ(rows.Cell(0, 41), u"42!");
    EXPECT_EQ(rows.Cell(0, 41), u"42!");
    EXPECT_EQ(madeTexts, 1);
    // A new value is made again, only when it is asked for.
    state.RaceData().SexData[1].Competitors[42].CompID = 7000;
    list.RefreshCompetitorList(rows, 1000);
    EXPECT_EQ(madeTexts, 1);
    EXPECT_EQ(rows.Cell(0, 41), u"7000!");
    EXPECT_EQ(madeTexts, 2);
}

// The ranks a list works out at once, in the race and in the class, are
// those of the one-by-one scan: ties, finishes without a time, classes that
// differ only by blanks and one-run races included.
TEST(ListRows, RanksAreThoseOfTheScan)
{
    std::mt19937 random(77);
    for (int race = 0; race < 40; ++race) {
        RaceState state;
        MakeQBRace(state, 1 + race % 2);
        // From 1 competitor in the first race to 118 in the last, 1 + 39 * 3.
        for (int32_t id = 1; id <= 1 + race * 3; ++id)
            AddRandomCompetitor(state, random, id);
        // Made only after all competitors are in, and the state is left alone from here on, so
        // ranks worked out together stay true for the whole comparison.
        ListCells cells(state);
        const SexType& men = state.RaceData().SexData[1];
        for (int kind = 1; kind <= 3; ++kind) {
            for (int slot = 1; slot <= men.CompetitorCount; ++slot) {
                SCOPED_TRACE("race " + std::to_string(race) + " kind " + std::to_string(kind) + " slot "
                             + std::to_string(slot));
                const int32_t own = ResultRank(state, men.Competitors[slot], kind);
                ASSERT_EQ(cells.Rank(kind, slot), own);
                // Within the class: one more than those of the class ranked better.
                int32_t inClass = own == 0 ? 0 : 1;
                // Who has no rank skips the loop and keeps 0. If a class holds the race ranks 2,
                // 5, 5 and 9, its class ranks are 1, 2, 2 and 4, because only strictly better
                // ranks count.
                for (int other = 1; own != 0 && other <= men.CompetitorCount; ++other) {
                    const int32_t theirs = ResultRank(state, men.Competitors[other], kind);
                    // Classes are compared without outer blanks, so u" U14" and u"U14" are one
                    // class. A rank of 0 has to be left out, or unranked competitors would count
                    // as better than everyone.
                    if (Trim(men.Competitors[other].CompClass) == Trim(men.Competitors[slot].CompClass) && theirs > 0
                        && theirs < own)
                        ++inClass;
                }
                // The slot comes before the kind here, the other way round than in Rank above;
                // both are plain integers, so a swap would compile.
                ASSERT_EQ(ClassRank(cells, slot, kind), inClass);
            }
        }
    }
}
