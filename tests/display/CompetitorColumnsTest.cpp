#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "display/CompetitorList.h"
#include "display/ListRace.h"

using namespace listtest;

namespace {

// Six competitors of a two-run race whose every column orders them differently.
void FillRace(RaceState& state, int numRuns)
{
    MakeQBRace(state, numRuns);
    const char16_t* fields[][6] = {
        {u"4", u"2", u"Dee", u"B", u"Vail", u"U14"}, {u"1", u"6", u"Abe", u"C", u"Taos", u"U12"},
        {u"12", u"1", u"Fay", u"A", u"Aspen", u"U16"}, {u"3", u"5", u"Bo", u"C", u"Alta", u"U10"},
        {u"F2", u"3", u"Eve", u"A", u"Big Sky", u"U18"}, {u"7", u"4", u"Cy", u"B", u"Snowbird", u"U21"},
    };
    const int64_t run1[] = {51000, 49000, 0, 50500, 52000, 49500};
    const int64_t run2[] = {48000, 0, 50000, 47000, 51500, 52500};
    for (int i = 0; i < 6; ++i) {
        QBCompetitorType& c = AddCompetitor(state, i + 1);
        c.Bib = fields[i][0];
        c.StartNumber = fields[i][1];
        c.Name = fields[i][2];
        c.Team = fields[i][3];
        c.ClubQuota = fields[i][4];
        c.CompClass = fields[i][5];
        c.Notes = DecimalText(9 - i);
        SetRun(c, 1, run1[i] != 0 ? 1 : 2, run1[i]);
        SetRun(c, 2, run2[i] != 0 ? 1 : 0, run2[i]);
    }
}

std::vector<Text> Row(const TextGrid& grid, int row)
{
    std::vector<Text> cells;
    for (int c = 0; c < grid.ColCount(); ++c)
        cells.push_back(grid.Cell(c, row));
    return cells;
}

// A column the program does not have, shown at a different width and under
// another heading in each layout.
const Text& NotesCell(ListCells&, const QBCompetitorType& competitor, int) { return competitor.Notes; }
void SortByNotes(RaceState& state) { SortByTextField(state, &QBCompetitorType::Notes); }
constexpr ListColumn NotesColumn{u"Notes", {u"Notes", 5}, {u"Remarks", 3}, NotesCell, SortByNotes};

} // namespace

// Whatever a column's row says is what the list does: its heading stands in
// the heading row and in "Sorted by" of each layout that places it, its
// cells are its cell texts and choosing its heading sorts as it says.
TEST(CompetitorColumns, EveryRowIsWhatTheListShowsAndSorts)
{
    for (int layout : {SingleRunLayout, TwoRunLayout}) {
        SCOPED_TRACE(layout);
        RaceState state;
        FillRace(state, layout == SingleRunLayout ? 1 : 2);
        MemorySortChoiceBox box;
        CompetitorList list(state, box);
        MemoryTextGrid grid;
        const std::vector<int> widths = list.RefreshCompetitorList(grid, 1040);
        const std::vector<LayoutColumn> columns = LayoutColumns(ListColumns(), layout);
        ASSERT_EQ(grid.ColCount(), static_cast<int>(columns.size()));
        ASSERT_EQ(box.Items.size(), columns.size() + 1);

        int placed = 0;
        for (const ListColumn& column : ListColumns()) {
            const ListColumnPlace place = layout == SingleRunLayout ? column.SingleRun : column.TwoRuns;
            if (!place.Heading)
                continue;
            SCOPED_TRACE(TextToUtf8(column.Key));
            const int c = placed++;
            EXPECT_EQ(grid.Cell(c, 0), Text(place.Heading));
            EXPECT_EQ(box.Items[static_cast<size_t>(c) + 1], Text(place.Heading));
            EXPECT_EQ(widths[static_cast<size_t>(c)], 10 * place.WidthPercent);
            ListCells cells(state);
            for (int r = 1; r <= 6; ++r)
                EXPECT_EQ(grid.Cell(c, r), column.CellText(cells, state.RaceData().SexData[1].Competitors[r], r)) << r;

            // Only the first column under a heading is reached by it ("Rank").
            if (std::find(box.Items.begin(), box.Items.end(), Text(place.Heading)) - box.Items.begin() != c + 1)
                continue;
            RaceState sorted;
            FillRace(sorted, layout == SingleRunLayout ? 1 : 2);
            column.Sort(sorted);
            ASSERT_NE(StorageOrder(sorted), StorageOrder(state)) << "a sort that cannot be told apart";
            box.Current = place.Heading;
            list.SortCompetitors();
            EXPECT_EQ(StorageOrder(state), StorageOrder(sorted));
            // Back to the order every column starts from.
            state = RaceState();
            FillRace(state, layout == SingleRunLayout ? 1 : 2);
        }
        EXPECT_EQ(placed, static_cast<int>(columns.size()));
    }
}

// A new column is one more row: it shows in each layout under that layout's
// heading and width, after the columns that were there, and sorts.
TEST(CompetitorColumns, AnAddedRowIsANewColumn)
{
    std::vector<ListColumn> columns(ListColumns().begin(), ListColumns().end());
    columns.push_back(NotesColumn);
    struct Case {
        int NumRuns;
        int Columns;
        const char16_t* Heading;
        int Width;
    };
    for (const Case& c : {Case{1, 9, u"Notes", 50}, Case{2, 13, u"Remarks", 30}}) {
        SCOPED_TRACE(c.NumRuns);
        RaceState state;
        FillRace(state, c.NumRuns);
        MemorySortChoiceBox box;
        MemorySortChoiceBox plainBox;
        CompetitorList list(state, box, columns);
        CompetitorList plain(state, plainBox);
        MemoryTextGrid grid;
        MemoryTextGrid plainGrid;
        plain.RefreshCompetitorList(plainGrid, 1040);
        const std::vector<int> plainWidths = plain.ColumnWidths(plain.CurrentLayout(), 1040, plainGrid.ColCount());
        const std::vector<int> widths = list.RefreshCompetitorList(grid, 1040);

        ASSERT_EQ(grid.ColCount(), c.Columns);
        EXPECT_EQ(grid.Cell(c.Columns - 1, 0), c.Heading);
        EXPECT_EQ(box.Items.back(), c.Heading);
        EXPECT_EQ(widths.back(), c.Width);
        for (int r = 0; r <= 6; ++r) {
            std::vector<Text> row = Row(grid, r);
            EXPECT_EQ(row.back(), r == 0 ? Text(c.Heading) : DecimalText(10 - r)) << r;
            row.pop_back();
            EXPECT_EQ(row, Row(plainGrid, r)) << r;
        }
        EXPECT_EQ(std::vector<int>(widths.begin(), widths.end() - 1), plainWidths);

        box.Current = c.Heading;
        list.SortCompetitors();
        EXPECT_EQ(StorageOrder(state), (std::vector<int32_t>{6, 5, 4, 3, 2, 1}));
    }
}
