/*
 * Writes a CourseBoard into the grid and computes sizes for it without touching widgets. Show
 * first settles the grid's shape and headings, then fills the sections row by row; SetCell drops
 * writes outside the grid, so the shape has to come first. LayoutTimingScreen reads the shape Show
 * left behind, so it belongs after a Show that reports HeadingsSet. Both take their columns from
 * BoardColumnsFor, and agree only when asked with the same runs and leader kind.
 */
#include "display/TimingBoard.h"

#include <algorithm>
#include <array>

namespace {

// Multiplies in 64 bits so a large width cannot overflow, and rounds down: 15 percent of 1003
// gives 150. The widths may therefore add up to a little less than usableWidth.
std::vector<int> ColumnWidthsFor(const BoardColumns& columns, int usableWidth)
{
    std::vector<int> widths;
    widths.reserve(columns.size());
    for (const BoardColumnShare& column : columns)
        widths.push_back(static_cast<int>(int64_t{column.Percent} * usableWidth / 100));
    return widths;
}

// Six columns mean a one-run board; any other count is treated as two runs.
int RunsOf(const CourseBoard& board)
{
    return board.Columns == 6 ? 1 : 2;
}

// Same order as TimingWord, whose values index this table.
constexpr const char* EnglishWords[static_cast<size_t>(TimingWord::Count)] = {
    GP_TRANSLATE_NOOP("TimingBoard", "Result"),
    GP_TRANSLATE_NOOP("TimingBoard", "1st Run"),
    GP_TRANSLATE_NOOP("TimingBoard", "2nd Run"),
    GP_TRANSLATE_NOOP("TimingBoard", "Combined"),
    GP_TRANSLATE_NOOP("TimingBoard", "Bib"),
    GP_TRANSLATE_NOOP("TimingBoard", "Name"),
    GP_TRANSLATE_NOOP("TimingBoard", "Team"),
    GP_TRANSLATE_NOOP("TimingBoard", "Class"),
    GP_TRANSLATE_NOOP("TimingBoard", "Club"),
    GP_TRANSLATE_NOOP("TimingBoard", "Start Gate"),
    GP_TRANSLATE_NOOP("TimingBoard", "On Course"),
    GP_TRANSLATE_NOOP("TimingBoard", "Finished"),
    GP_TRANSLATE_NOOP("TimingBoard", "Leaders"),
    GP_TRANSLATE_NOOP("TimingBoard", "Bib %1  --->  DNF"),
    GP_TRANSLATE_NOOP("TimingBoard", "Bib %1, %2  --->  DNF"),
    GP_TRANSLATE_NOOP("TimingBoard", "Timing hasn't started yet"),
    GP_TRANSLATE_NOOP("TimingBoard", "Rank"),
    GP_TRANSLATE_NOOP("TimingBoard", "Gap"),
};

} // namespace

const char* TimingWordEnglish(TimingWord word)
{
    return EnglishWords[static_cast<size_t>(word)];
}

const TimingWords& EnglishTimingWords()
{
    static const TimingWords words = [] {
        TimingWords made;
        for (size_t i = 0; i < made.size(); ++i)
            made[i] = AsciiText(EnglishWords[i]);
        return made;
    }();
    return words;
}

void TimingBoard::ShowNotStarted(TextGrid& grid, const TimingWords& words)
{
    grid.SetColCount(1);
    grid.SetRowCount(1);
    SetCellIfChanged(grid, 0, 0, words[static_cast<size_t>(TimingWord::NotStarted)]);
}

// A hidden panel keeps an empty caption, so two hidden states compare equal whatever bib the board
// holds.
DnfPanelState DnfPanelFor(const CourseBoard& board, const TimingWords& words)
{
    DnfPanelState panel;
    if (!board.Dnf.Visible)
        return panel;
    panel.Visible = true;
    if (board.Dnf.Found)
        panel.Caption = FillTemplate(words[static_cast<size_t>(TimingWord::DnfBibName)], {board.Dnf.Bib, board.Dnf.Name});
    else
        panel.Caption = FillTemplate(words[static_cast<size_t>(TimingWord::DnfBib)], {board.Dnf.Bib});
    return panel;
}

TimingUpdate TimingBoard::Show(const CourseBoard& board)
{
    TimingUpdate update;
    update.Panel = DnfPanelFor(board, words_);
    if (!board.Started()) {
        // Has to be checked before ShowNotStarted, which sets the grid to one cell and would hide
        // the change of shape.
        if (grid_.ColCount() != 1 || grid_.RowCount() != 1)
            update.HeadingsSet = true;
        ShowNotStarted(grid_, words_);
        return update;
    }
    const int runs = RunsOf(board);
    const BoardColumns columns = BoardColumnsFor(look_.Layout, runs, board.LeaderKind);
    // Comparing texts as well as the shape catches a new set of columns with the same count.
    if (!HeadingsMatch(columns, runs)) {
        SetHeadings(columns, runs);
        update.HeadingsSet = true;
    }
    ShowRow(board.StartGate, StartGateGridRow, columns);
    for (int i = 0; i < CourseBoard::OnCourseRows; ++i)
        ShowRow(board.OnCourse[static_cast<size_t>(i)], OnCourseGridRow + i, columns);
    for (int i = 0; i < CourseBoard::FinishedRows; ++i)
        ShowRow(board.Finished[static_cast<size_t>(i)], FinishedGridRow + i, columns);
    for (int i = 0; i < CourseBoard::LeaderRows; ++i)
        ShowRow(board.Leaders[static_cast<size_t>(i)], LeadersGridRow + i, columns);
    return update;
}

void TimingBoard::ShowRow(const CourseBoardRow& row, int gridRow, const BoardColumns& columns)
{
    for (size_t col = 0; col < columns.size(); ++col)
        SetCell(static_cast<int>(col), gridRow, BoardCellText(row, columns[col].Column));
}

const Text& TimingBoard::Heading(BoardColumn column, int runs) const
{
    switch (column) {
    case BoardColumn::Bib: return Word(TimingWord::Bib);
    case BoardColumn::Name: return Word(TimingWord::Name);
    case BoardColumn::Team: return Word(TimingWord::Team);
    case BoardColumn::Class: return Word(TimingWord::Class);
    case BoardColumn::Club: return Word(TimingWord::Club);
    case BoardColumn::Run1: return Word(runs == 1 ? TimingWord::Result : TimingWord::FirstRun);
    case BoardColumn::Run2: return Word(TimingWord::SecondRun);
    case BoardColumn::Combined: return Word(TimingWord::Combined);
    case BoardColumn::Rank: return Word(TimingWord::Rank);
    case BoardColumn::Gap: return Word(TimingWord::Gap);
    }
    // Reached only by a value outside the enumerators, as the cases above all return.
    return Word(TimingWord::Result);
}

bool TimingBoard::HeadingsMatch(const BoardColumns& columns, int runs) const
{
    // The shape is compared first, so the cells read below exist.
    if (grid_.ColCount() != static_cast<int>(columns.size()) || grid_.RowCount() != TimingRowsPerBoard)
        return false;
    for (size_t col = 0; col < columns.size(); ++col)
        if (!grid_.CellIs(static_cast<int>(col), 0, Heading(columns[col].Column, runs)))
            return false;
    return true;
}

void TimingBoard::SetTimingHeadings(int runs)
{
    SetHeadings(BoardColumnsFor(BoardLayoutKind::Standard, runs, 1), runs);
}

void TimingBoard::SetHeadings(const BoardColumns& columns, int runs)
{
    // Rows and columns before texts, or SetCell would drop the headings of a grid that is still
    // one cell.
    grid_.SetRowCount(TimingRowsPerBoard);
    grid_.SetColCount(static_cast<int>(columns.size()));
    for (size_t col = 0; col < columns.size(); ++col)
        SetCell(static_cast<int>(col), 0, Heading(columns[col].Column, runs));
    // Each section line sits one row above its section's first row, so these numbers move together
    // with StartGateGridRow and the other row constants.
    SetCell(0, 1, Word(TimingWord::StartGate));
    SetCell(0, 4, Word(TimingWord::OnCourse));
    SetCell(0, 9, Word(TimingWord::Finished));
    SetCell(0, 14, Word(TimingWord::Leaders));
}

TimingLayout TimingBoard::LayoutTimingScreen(const TimingGeometry& geometry, int runs, int leaderKind) const
{
    TimingLayout layout;
    const int usableWidth = geometry.TabWidth - 20;
    const int cols = grid_.ColCount();
    if (runs == 1 || runs == 2) {
        const BoardColumns columns = BoardColumnsFor(look_.Layout, runs, leaderKind);
        // Right after a change of runs the grid may still have the old columns; the widths stay
        // empty then, which leaves the present ones in place.
        if (cols == static_cast<int>(columns.size()))
            layout.ColumnWidths = ColumnWidthsFor(columns, usableWidth);
    }

    // A tab 630 high gives (630 - 30) / 20 = 30 per row.
    layout.RowHeight = (geometry.TabHeight - 30) / TimingRowsPerBoard;
    // The single "not started" cell keeps its own font.
    if (cols > 3)
        layout.FontPoints = BoardFontPoints(look_.Layout, look_.SizeStep, geometry.GridWidth, geometry.GridHeight,
                                            layout.RowHeight);
    layout.PanelLeft = (geometry.GridWidth - geometry.PanelWidth) / 2;
    // Puts 40 percent of the free height above the panel: a grid 633 high and a panel of 33 give
    // 600 * 100 / 250 = 240.
    layout.PanelTop = static_cast<int>(int64_t{geometry.GridHeight - geometry.PanelHeight} * 100 / 250);
    return layout;
}

void TimingBoard::SetCell(int col, int row, const Text& text)
{
    // Rows and columns the grid does not have yet are not written.
    if (col < 0 || row < 0 || col >= grid_.ColCount() || row >= grid_.RowCount())
        return;
    SetCellIfChanged(grid_, col, row, text);
}
