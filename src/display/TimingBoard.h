#pragma once
// The live Timing board: the start gate, on-course and finished rows that the
// timing program announces, the five leaders computed from the race, and the
// DNF announcement. Writes cells into a TextGrid and hands back the layout and
// the panel state as plain values for the widgets to apply.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "base/Array1.h"
#include "race/RaceDatabase.h"
#include "race/ResultRules.h"
#include "display/TextGrid.h"
#include "base/Translatable.h"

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

struct TimingLeaderType {
    int Index = 0;    // competitor of the current gender, 0 = empty entry
    int32_t Time = 0; // milliseconds
    bool operator==(const TimingLeaderType&) const = default;
};
using TimingLeadersType = Array1<TimingLeaderType, 5>;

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

class TimingBoard {
public:
    // The words are kept by reference: they must outlive the board.
    TimingBoard(TextGrid& grid, const RaceState& state, const TimingWords& words = EnglishTimingWords())
        : grid_(grid), state_(state), words_(words)
    {
    }

    // One row, one column, "Timing hasn't started yet".
    static void ShowNotStarted(TextGrid& grid, const TimingWords& words = EnglishTimingWords());

    int TimingRunCount() const;
    TimingUpdate UpdateTimingScreen();
    void SetTimingHeadings(int runs);
    TimingLayout LayoutTimingScreen(const TimingGeometry& geometry) const;
    TimingLeadersType ComputeLeaders() const;
    void ShowTimingRow(const TimingDataLineType& line, int row, int runs);
    void ShowTimingRow(const TimingLeaderType& leader, int row, int runs);
    DnfPanelState DnfPanel() const;

private:
    TimingLeadersType ComputeLeaders(const FieldRanks& field) const;
    void ShowLeaderRow(const TimingLeaderType& leader, int row, int runs, const FieldRanks& field);
    // The leader's result of kind in column col, with its rank.
    void ShowLeaderResult(const QBCompetitorType& competitor, int kind, int col, int row, const FieldRanks& field);
    // The text of a run column: the timing program's text, moved left on course.
    void ShowCourseResult(const Text& result, bool onCourse, int col, int row);
    // Competitor index of the current gender, nullptr when there is none.
    const QBCompetitorType* CompetitorAt(int index) const;
    const QBCompetitorType* CompetitorByBib(const Text& bib) const;
    void SetCell(int col, int row, const Text& text);
    const Text& Word(TimingWord word) const { return words_[static_cast<size_t>(word)]; }
    void ClearRow(int row);

    TextGrid& grid_;
    const RaceState& state_;
    const TimingWords& words_;
    // Kept between rebuilds: the field is read into it on each, and cell
    // texts are made in cell_ without a new allocation each time.
    std::unique_ptr<FieldRanks> field_ = std::make_unique<FieldRanks>();
    Text cell_;
};
