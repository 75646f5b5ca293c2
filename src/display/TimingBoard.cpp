/*
 * Fills a text grid with a live timing board: headings, the timing lines, five leaders, and the
 * state of a DNF panel. UpdateTimingScreen drives it: it finds the number of runs, rebuilds the
 * headings when the column count does not fit, then writes the rows and reads the field's ranks
 * once for all leaders. LayoutTimingScreen depends on the grid's current columns, so it belongs
 * after an update that set headings. The buffers cell_ and field_ are reused between calls and
 * hold nothing a caller may rely on.
 */
#include "display/TimingBoard.h"

#include <algorithm>
#include <array>
#include <utility>

#include "race/Conversions.h"

namespace {

// Results are padded on the left to this many characters, which lines them up at the right.
constexpr int ResultWidth = 13;

// Shares of the usable tab width, in percent, per column.
constexpr std::array<int, 6> OneRunShares = {10, 40, 10, 10, 10, 20};
// One share per column that SetTimingHeadings makes; both tables add up to 100.
constexpr std::array<int, 8> TwoRunShares = {10, 21, 8, 8, 8, 15, 15, 15};

// Multiplies in 64 bits and rounds down, so the widths can add up to a little less than
// usableWidth: 790 split by TwoRunShares gives 787.
template <size_t N>
std::vector<int> ColumnWidthsFor(const std::array<int, N>& shares, int usableWidth)
{
    std::vector<int> widths;
    widths.reserve(N);
    for (int share : shares)
        widths.push_back(static_cast<int>(int64_t{share} * usableWidth / 100));
    return widths;
}

bool IsOnCourseRow(int row) { return row >= 5 && row <= 7; }

// Indexed by TimingWord, so the order must follow that enum.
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

// Shrinking to a single column also makes the next UpdateTimingScreen set the headings again once
// there are one or two runs, since 1 is neither 6 nor 8.
void TimingBoard::ShowNotStarted(TextGrid& grid, const TimingWords& words)
{
    grid.SetColCount(1);
    grid.SetRowCount(1);
    SetCellIfChanged(grid, 0, 0, words[static_cast<size_t>(TimingWord::NotStarted)]);
}

// Before QB is known the board is laid out for two runs. A result of 0 matches neither heading
// layout, so the grid keeps the columns it has.
int TimingBoard::TimingRunCount() const
{
    if (!state_.IsQB())
        return 2;
    // No gender chosen yet: no header, so no runs.
    const SexType* sex = state_.CurrentSexData();
    return sex ? sex->NonComp.Header.NumRuns : 0;
}

TimingUpdate TimingBoard::UpdateTimingScreen()
{
    TimingUpdate update;
    const int runs = TimingRunCount();
    const int cols = grid_.ColCount();
    // The column count itself records which headings are in place: 6 for one run, 8 for two.
    if ((runs == 1 && cols != 6) || (runs == 2 && cols != 8)) {
        SetTimingHeadings(runs);
        update.HeadingsSet = true;
    }

    // Timing line 2 is stored by the message but has no row on the board.
    static constexpr std::array<std::pair<int, int>, 7> LineRows = {
        {{1, 2}, {3, 5}, {4, 6}, {5, 7}, {6, 10}, {7, 11}, {8, 12}}};
    for (const auto& [line, row] : LineRows)
        ShowTimingRow(state_.TimingLines[line], row, runs);

    // The field read once for the leaders and all their ranks; a rank found
    // from the records per cell would go through the whole field each time.
    ReadFieldRanks(state_, *field_);
    // Leaders and their ranks come from the same reading of the field, so they cannot disagree.
    const TimingLeadersType leaders = ComputeLeaders(*field_);
    // Leaders count from 1 and take rows 15 to 19, below the caption in row 14. An unfilled place
    // has index 0, which clears its row.
    for (int i = 1; i <= 5; ++i)
        ShowLeaderRow(leaders[i], 14 + i, runs, *field_);

    update.Panel = DnfPanel();
    return update;
}

// The grid must be resized before the captions are written, because SetCell drops cells outside
// it.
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

TimingLayout TimingBoard::LayoutTimingScreen(const TimingGeometry& geometry) const
{
    TimingLayout layout;
    const int runs = TimingRunCount();
    const int usableWidth = geometry.TabWidth - 20;
    const int cols = grid_.ColCount();
    // Widths are given just when the grid already has the columns for this number of runs, so that
    // there is one width per column.
    if (runs == 1 && cols == 6)
        layout.ColumnWidths = ColumnWidthsFor(OneRunShares, usableWidth);
    else if (runs == 2 && cols == 8)
        layout.ColumnWidths = ColumnWidthsFor(TwoRunShares, usableWidth);

    layout.RowHeight = (geometry.TabHeight - 30) / TimingRowsPerBoard;
    // The single "not started" cell keeps its own font.
    if (cols > 3)
        layout.FontPoints = std::min(geometry.GridWidth / 60, geometry.GridHeight / 45);
    layout.PanelLeft = (geometry.GridWidth - geometry.PanelWidth) / 2;
    // Puts 40 percent of the free height above the panel: a panel 100 high in a grid 600 high
    // starts at 500 * 100 / 250 = 200.
    layout.PanelTop = static_cast<int>(int64_t{geometry.GridHeight - geometry.PanelHeight} * 100 / 250);
    return layout;
}

TimingLeadersType TimingBoard::ComputeLeaders() const
{
    // Uses a FieldRanks of its own, leaving field_ untouched.
    const auto field = std::make_unique<FieldRanks>();
    ReadFieldRanks(state_, *field);
    return ComputeLeaders(*field);
}

// Keeps the best five in places 1 to 5, fastest first, by inserting one competitor after another.
// Index 0 marks a place not yet filled.
TimingLeadersType TimingBoard::ComputeLeaders(const FieldRanks& field) const
{
    TimingLeadersType leaders{};
    if (!state_.IsQB())
        return leaders;
    const SexType* sex = state_.CurrentSexData();
    if (!sex)
        return leaders;

    // Combined once anyone has a status in both runs of a two-run race.
    const bool bothRuns = sex->NonComp.Header.NumRuns == 2 && field.AnyWithBothRunStatus;
    // Until someone has a status in both runs, and in a one-run race, the leaders come from
    // Times[0].
    const auto& times = field.Times[bothRuns ? 2 : 0];
    for (int i = 1; i <= field.Count; ++i) {
        // The times count from 0 while competitor slots count from 1.
        const int32_t t = times[static_cast<size_t>(i - 1)];
        if (t <= 0 || t == FieldRanks::NotRanked)
            continue;
        // A time equal to the fifth does not displace it.
        if (leaders[5].Index != 0 && t >= leaders[5].Time)
            continue;
        // The new time replaces the fifth place, then climbs past empty places and slower times.
        // It stops below an equal one, so ties stay in slot order: 50, 40, 50 in slots 1, 2, 3 end
        // up as slots 2, 1, 3.
        leaders[5] = TimingLeaderType{i, t};
        for (int j = 4; j >= 1; --j) {
            if (leaders[j].Index != 0 && leaders[j].Time <= t)
                break;
            std::swap(leaders[j], leaders[j + 1]);
        }
    }
    return leaders;
}

// Items 1 to 5 hold the bib, two results, the combined text and a name. A name sent with the line
// is shown as it came; without one the competitor is looked up by bib, which needs QB.
void TimingBoard::ShowTimingRow(const TimingDataLineType& line, int row, int runs)
{
    const Text& bib = line.Items[1];
    if (bib.empty()) {
        ClearRow(row);
        return;
    }
    SetCell(0, row, bib);
    const bool onCourse = IsOnCourseRow(row);
    ShowCourseResult(line.Items[2], onCourse, 5, row);
    if (runs == 2) {
        ShowCourseResult(line.Items[3], onCourse, 6, row);
        SetCell(7, row, line.Items[4]);
    }

    const Text& name = line.Items[5];
    if (!name.empty()) {
        SetCell(1, row, name);
        return;
    }
    if (!state_.IsQB())
        return;
    if (const QBCompetitorType* competitor = CompetitorByBib(bib)) {
        SetCell(1, row, competitor->Name);
        SetCell(2, row, competitor->Team);
        SetCell(3, row, competitor->CompClass);
        SetCell(4, row, competitor->ClubQuota);
    }
}

void TimingBoard::ShowCourseResult(const Text& result, bool onCourse, int col, int row)
{
    // assign drops what the previous cell left in the shared buffer.
    cell_.assign(result);
    // On-course times sit four places further left than the others.
    if (onCourse)
        cell_.append(u"    ");
    // The four blanks count toward the width: "12.34" on course gets 4 blanks on each side,
    // elsewhere 8 in front.
    PadLeftInPlace(cell_, ResultWidth);
    SetCell(col, row, cell_);
}

// Reads the whole field again for a single row; UpdateTimingScreen calls ShowLeaderRow directly to
// avoid that.
void TimingBoard::ShowTimingRow(const TimingLeaderType& leader, int row, int runs)
{
    if (!state_.IsQB())
        return;
    ReadFieldRanks(state_, *field_);
    ShowLeaderRow(leader, row, runs, *field_);
}

// field must have been read from the current state, or the ranks shown will not fit the times.
void TimingBoard::ShowLeaderRow(const TimingLeaderType& leader, int row, int runs, const FieldRanks& field)
{
    if (!state_.IsQB())
        return;
    const QBCompetitorType* competitor = CompetitorAt(leader.Index);
    if (!competitor) {
        ClearRow(row);
        return;
    }
    SetCell(0, row, competitor->Bib);
    SetCell(1, row, competitor->Name);
    SetCell(2, row, competitor->Team);
    SetCell(3, row, competitor->CompClass);
    SetCell(4, row, competitor->ClubQuota);
    ShowLeaderResult(*competitor, 1, 5, row, field);
    // Kinds 1, 2 and 3 are the first run, the second run and combined, in columns 5, 6 and 7.
    if (runs == 2) {
        ShowLeaderResult(*competitor, 2, 6, row, field);
        ShowLeaderResult(*competitor, 3, 7, row, field);
    }
}

void TimingBoard::ShowLeaderResult(const QBCompetitorType& competitor, int kind, int col, int row,
                                   const FieldRanks& field)
{
    // ResultTextWithRank, trimmed and padded to the column.
    AssignResultText(state_, competitor, kind, cell_);
    // A rank is added for status 1 alone, and left out when RankOf gives 0.
    if (RunStatus(state_, competitor, kind) == 1) {
        if (const int32_t rank = field.RankOf(kind, ResultTime(state_, competitor, kind))) {
            cell_.append(u" (");
            cell_.append(DecimalText(rank));
            cell_.push_back(u')');
        }
    }
    // The tail is cut before the first nonblank is searched for, as erasing invalidates iterators.
    // In an all-blank text last equals begin, so everything goes and padding alone remains.
    // "1:02.34 (2)" has 11 characters and gets 2 blanks in front.
    const auto last = std::find_if(cell_.rbegin(), cell_.rend(), [](char16_t c) { return !IsBlank(c); }).base();
    cell_.erase(last, cell_.end());
    const auto first = std::find_if(cell_.begin(), cell_.end(), [](char16_t c) { return !IsBlank(c); });
    cell_.erase(cell_.begin(), first);
    PadLeftInPlace(cell_, ResultWidth);
    SetCell(col, row, cell_);
}

// The panel is visible while DNFBib is set. A bib that matches no competitor still gets a caption,
// without a name.
DnfPanelState TimingBoard::DnfPanel() const
{
    DnfPanelState panel;
    if (state_.DNFBib.empty())
        return panel;
    panel.Visible = true;
    if (const QBCompetitorType* competitor = CompetitorByBib(state_.DNFBib))
        panel.Caption = FillTemplate(Word(TimingWord::DnfBibName), {state_.DNFBib, competitor->Name});
    else
        panel.Caption = FillTemplate(Word(TimingWord::DnfBib), {state_.DNFBib});
    return panel;
}

// Returns a pointer into the state, or null for a slot outside 1 to the competitor count, itself
// capped at the array's capacity. Index 0, an unfilled leader, is therefore null too.
const QBCompetitorType* TimingBoard::CompetitorAt(int index) const
{
    const SexType* sex = state_.CurrentSexData();
    if (!sex || index < 1 || index > std::min<int>(sex->CompetitorCount, MaxCompetitorsPerSex))
        return nullptr;
    return &sex->Competitors[index];
}

const QBCompetitorType* TimingBoard::CompetitorByBib(const Text& bib) const
{
    // Without a gender there is nobody to find.
    if (!state_.CurrentSexData())
        return nullptr;
    const BibSearchResult found = FindCompetitorByBib(state_, bib);
    // The found index passes through CompetitorAt, so it gets the same range check as a leader's.
    return found.Found ? CompetitorAt(found.Index) : nullptr;
}

void TimingBoard::SetCell(int col, int row, const Text& text)
{
    // Rows and columns the grid does not have yet are not written.
    if (col < 0 || row < 0 || col >= grid_.ColCount() || row >= grid_.RowCount())
        return;
    // Writing just the cells that differ leaves the rest of the grid alone when an update brings
    // the same texts.
    SetCellIfChanged(grid_, col, row, text);
}

void TimingBoard::ClearRow(int row)
{
    for (int col = 0; col < grid_.ColCount(); ++col)
        SetCell(col, row, Text());
}
