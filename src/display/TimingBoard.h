#pragma once
// The Timing board's layout: a CourseBoard written into a 20-row text grid
// (headings, section lines, the rows of each section), the DNF panel's
// caption, and the column widths, row height and font for a size, handed
// back as plain values for the widgets to apply. Nothing here reads the race.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "base/Translatable.h"
#include "display/BoardLayout.h"
#include "display/CourseBoard.h"
#include "display/TextGrid.h"

constexpr int TimingRowsPerBoard = 20;
constexpr int TimingDNFPanelWidth = 273;
constexpr int TimingDNFPanelHeight = 33;

// The board's words: headings, section lines, the DNF panel's templates and
// the "not started" cell.
enum class TimingWord {
    Result,
    FirstRun,
    SecondRun,
    Combined,
    Bib,
    Name,
    Team,
    Class,
    Club,
    StartGate,
    OnCourse,
    Finished,
    Leaders,
    DnfBib,     // "Bib %1  --->  DNF"
    DnfBibName, // "Bib %1, %2  --->  DNF"
    NotStarted,
    Rank,
    Gap,
    Count
};
using TimingWords = std::array<Text, static_cast<size_t>(TimingWord::Count)>;
const char* TimingWordEnglish(TimingWord word);
const TimingWords& EnglishTimingWords();
template <typename Translate>
TimingWords TranslateTimingWords(Translate translate)
{
    return TranslateWords<TimingWords>("TimingBoard",
                                  [](size_t i) { return TimingWordEnglish(static_cast<TimingWord>(i)); },
                                  translate);
}

// Sizes the layout is computed from, in pixels.
struct TimingGeometry {
    int TabWidth = 0;
    int TabHeight = 0;
    int GridWidth = 0;
    int GridHeight = 0;
    int PanelWidth = TimingDNFPanelWidth;
    int PanelHeight = TimingDNFPanelHeight;
};

struct TimingLayout {
    // One width per grid column when the grid's shape matches the runs;
    // empty when the present widths are to stay. Apply only those that differ.
    std::vector<int> ColumnWidths;
    int RowHeight = 0;               // for every row
    std::optional<int> FontPoints;   // only once the grid has more than 3 columns
    int PanelLeft = 0;
    int PanelTop = 0;
};

struct DnfPanelState {
    bool Visible = false;
    Text Caption; // meaningful only while visible
    bool operator==(const DnfPanelState&) const = default;
};

struct TimingUpdate {
    bool HeadingsSet = false; // the grid changed shape: lay it out again
    DnfPanelState Panel;
};

// The panel for the board's DNF notice, in the given words.
DnfPanelState DnfPanelFor(const CourseBoard& board, const TimingWords& words = EnglishTimingWords());

// The grid row of each section's first row.
constexpr int StartGateGridRow = 2;
constexpr int OnCourseGridRow = 5;
constexpr int FinishedGridRow = 10;
constexpr int LeadersGridRow = 15;

class TimingBoard {
public:
    // The words are kept by reference: they must outlive the board.
    explicit TimingBoard(TextGrid& grid, const TimingWords& words = EnglishTimingWords(), BoardLook look = {})
        : grid_(grid), words_(words), look_(look)
    {
    }

    // One row, one column, "Timing hasn't started yet".
    static void ShowNotStarted(TextGrid& grid, const TimingWords& words = EnglishTimingWords());

    // Every cell from the board; the grid takes the board's shape first.
    TimingUpdate Show(const CourseBoard& board);
    // The standard layout's headings for one or two runs.
    void SetTimingHeadings(int runs);
    // For runs (the board's Runs), the board's LeaderKind and the grid's
    // present shape.
    TimingLayout LayoutTimingScreen(const TimingGeometry& geometry, int runs, int leaderKind = 1) const;

private:
    void SetHeadings(const BoardColumns& columns, int runs);
    bool HeadingsMatch(const BoardColumns& columns, int runs) const;
    const Text& Heading(BoardColumn column, int runs) const;
    void ShowRow(const CourseBoardRow& row, int gridRow, const BoardColumns& columns);
    void SetCell(int col, int row, const Text& text);
    const Text& Word(TimingWord word) const { return words_[static_cast<size_t>(word)]; }

    TextGrid& grid_;
    const TimingWords& words_;
    BoardLook look_;
};
