#include "display/TimingBoard.h"

#include <algorithm>
#include <array>

namespace {

// Shares of the usable tab width, in percent, per column.
constexpr std::array<int, 6> OneRunShares = {10, 40, 10, 10, 10, 20};
constexpr std::array<int, 8> TwoRunShares = {10, 21, 8, 8, 8, 15, 15, 15};

template <size_t N>
std::vector<int> ColumnWidthsFor(const std::array<int, N>& shares, int usableWidth)
{
    std::vector<int> widths;
    widths.reserve(N);
    for (int share : shares)
        widths.push_back(static_cast<int>(int64_t{share} * usableWidth / 100));
    return widths;
}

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
        if (grid_.ColCount() != 1 || grid_.RowCount() != 1)
            update.HeadingsSet = true;
        ShowNotStarted(grid_, words_);
        return update;
    }
    if (grid_.ColCount() != board.Columns || grid_.RowCount() != TimingRowsPerBoard) {
        SetTimingHeadings(board.Columns == 6 ? 1 : 2);
        update.HeadingsSet = true;
    }
    const int columns = grid_.ColCount();
    ShowRow(board.StartGate, StartGateGridRow, columns);
    for (int i = 0; i < CourseBoard::OnCourseRows; ++i)
        ShowRow(board.OnCourse[static_cast<size_t>(i)], OnCourseGridRow + i, columns);
    for (int i = 0; i < CourseBoard::FinishedRows; ++i)
        ShowRow(board.Finished[static_cast<size_t>(i)], FinishedGridRow + i, columns);
    for (int i = 0; i < CourseBoard::LeaderRows; ++i)
        ShowRow(board.Leaders[static_cast<size_t>(i)], LeadersGridRow + i, columns);
    return update;
}

void TimingBoard::ShowRow(const CourseBoardRow& row, int gridRow, int columns)
{
    SetCell(0, gridRow, row.Bib);
    SetCell(1, gridRow, row.Name);
    SetCell(2, gridRow, row.Team);
    SetCell(3, gridRow, row.Class);
    SetCell(4, gridRow, row.Club);
    for (int col = 5; col < columns; ++col)
        SetCell(col, gridRow, row.Results[static_cast<size_t>(col - 5)]);
}

void TimingBoard::SetTimingHeadings(int runs)
{
    grid_.SetRowCount(TimingRowsPerBoard);
    if (runs == 1) {
        grid_.SetColCount(6);
        SetCell(5, 0, Word(TimingWord::Result));
    } else {
        grid_.SetColCount(8);
        SetCell(5, 0, Word(TimingWord::FirstRun));
        SetCell(6, 0, Word(TimingWord::SecondRun));
        SetCell(7, 0, Word(TimingWord::Combined));
    }
    SetCell(0, 0, Word(TimingWord::Bib));
    SetCell(1, 0, Word(TimingWord::Name));
    SetCell(2, 0, Word(TimingWord::Team));
    SetCell(3, 0, Word(TimingWord::Class));
    SetCell(4, 0, Word(TimingWord::Club));
    SetCell(0, 1, Word(TimingWord::StartGate));
    SetCell(0, 4, Word(TimingWord::OnCourse));
    SetCell(0, 9, Word(TimingWord::Finished));
    SetCell(0, 14, Word(TimingWord::Leaders));
}

TimingLayout TimingBoard::LayoutTimingScreen(const TimingGeometry& geometry, int runs) const
{
    TimingLayout layout;
    const int usableWidth = geometry.TabWidth - 20;
    const int cols = grid_.ColCount();
    if (runs == 1 && cols == 6)
        layout.ColumnWidths = ColumnWidthsFor(OneRunShares, usableWidth);
    else if (runs == 2 && cols == 8)
        layout.ColumnWidths = ColumnWidthsFor(TwoRunShares, usableWidth);

    layout.RowHeight = (geometry.TabHeight - 30) / TimingRowsPerBoard;
    // The single "not started" cell keeps its own font.
    if (cols > 3)
        layout.FontPoints = std::min(geometry.GridWidth / 60, geometry.GridHeight / 45);
    layout.PanelLeft = (geometry.GridWidth - geometry.PanelWidth) / 2;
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
