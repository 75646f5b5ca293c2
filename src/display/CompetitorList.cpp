#include "display/CompetitorList.h"

#include <algorithm>
#include <array>
#include <functional>
#include <numeric>
#include <type_traits>
#include <utility>

#include "race/Conversions.h"
#include "race/ResultRules.h"
#include "stream/NumberReaders.h"

namespace {

const Text AutomaticChoice = u"Automatic";

void AddColumn(CompDisplayLayoutType& layout, const Text& title, const Text& fieldKey, int32_t widthPercent)
{
    ++layout.ColumnCount;
    layout.Columns[layout.ColumnCount] = CompColType{title, fieldKey, widthPercent};
}

// Moves the records so that position k (0-based) receives the record that
// was at order[k]. Follows each cycle with one spare record, so a record
// already in place is not touched.
void PermuteRecords(SexType& block, const std::vector<int>& order)
{
    const int n = static_cast<int>(order.size());
    std::vector<char> placed(static_cast<size_t>(n), 0);
    for (int start = 0; start < n; ++start) {
        if (placed[static_cast<size_t>(start)] || order[static_cast<size_t>(start)] == start)
            continue;
        QBCompetitorType spare = std::move(block.Competitors[start + 1]);
        int k = start;
        for (;;) {
            placed[static_cast<size_t>(k)] = 1;
            const int from = order[static_cast<size_t>(k)];
            if (from == start) {
                block.Competitors[k + 1] = std::move(spare);
                break;
            }
            block.Competitors[k + 1] = std::move(block.Competitors[from + 1]);
            k = from;
        }
    }
}

// A bubble sort that exchanges neighbours only when the first is strictly
// greater leaves equal keys in their previous order, so a stable sort on the
// same keys ends in exactly the same order. An order that is already right
// costs one scan and moves nothing.
template <typename LessIndex>
void ReorderRecords(SexType& block, LessIndex less)
{
    const int n = block.CompetitorCount;
    bool inOrder = true;
    for (int i = 1; i < n && inOrder; ++i)
        inOrder = !less(i, i - 1);
    if (inOrder)
        return;
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), less);
    PermuteRecords(block, order);
}

template <typename KeyOf>
auto KeysOfCurrentGender(const SexType& block, KeyOf keyOf)
{
    using Key = std::decay_t<std::invoke_result_t<KeyOf, const QBCompetitorType&>>;
    std::vector<Key> keys;
    keys.reserve(static_cast<size_t>(block.CompetitorCount));
    for (int i = 1; i <= block.CompetitorCount; ++i)
        keys.push_back(keyOf(block.Competitors[i]));
    return keys;
}

// The keys are computed once per sort, not once per comparison.
template <typename KeyOf, typename Less = std::less<>>
void SortCurrentGenderBy(RaceState& state, KeyOf keyOf, Less less = {})
{
    SexType* block = state.CurrentSexData();
    if (!block || block->CompetitorCount < 2)
        return;
    const auto keys = KeysOfCurrentGender(*block, keyOf);
    ReorderRecords(*block, [&](int a, int b) { return less(keys[static_cast<size_t>(a)], keys[static_cast<size_t>(b)]); });
}

const Text* NameOf(const QBCompetitorType& competitor) { return &competitor.Name; }
Text BibKey(const QBCompetitorType& competitor) { return NumberTextSortKey(competitor.Bib); }
Text StartNumberKey(const QBCompetitorType& competitor) { return NumberTextSortKey(competitor.StartNumber); }

// "Automatic": five stable sorts in a row order by the last one, its ties by
// the one before and so on, which one stable sort on the combined key gives
// without moving every record five times. A number that cannot be read
// stops the sorts where they would have stopped one by one.
void SortAutomatic(RaceState& state)
{
    SexType* block = state.CurrentSexData();
    if (!block || block->CompetitorCount < 2)
        return;
    const std::vector<const Text*> names = KeysOfCurrentGender(*block, &NameOf);
    std::vector<Text> bibs;
    std::vector<Text> starts;
    try {
        bibs = KeysOfCurrentGender(*block, &BibKey);
    } catch (...) {
        SortByTextField(state, &QBCompetitorType::Name);
        throw;
    }
    try {
        starts = KeysOfCurrentGender(*block, &StartNumberKey);
    } catch (...) {
        SortByTextField(state, &QBCompetitorType::Name);
        SortByNumberText(state, &QBCompetitorType::Bib);
        throw;
    }
    const bool byRun1 = CountWithRun1Status(state) > 0;
    const bool byCombined = CountWithBothRunStatus(state) > 0;
    std::vector<int32_t> run1;
    std::vector<int32_t> combined;
    if (byRun1)
        run1 = KeysOfCurrentGender(*block, [&state](const QBCompetitorType& c) { return ResultSortKey(state, c, 1); });
    if (byCombined)
        combined = KeysOfCurrentGender(*block, [&state](const QBCompetitorType& c) { return ResultSortKey(state, c, 3); });

    ReorderRecords(*block, [&](int a, int b) {
        const size_t i = static_cast<size_t>(a);
        const size_t j = static_cast<size_t>(b);
        if (byCombined && combined[i] != combined[j])
            return combined[i] < combined[j];
        if (byRun1 && run1[i] != run1[j])
            return run1[i] < run1[j];
        if (starts[i] != starts[j])
            return starts[i] < starts[j];
        if (bibs[i] != bibs[j])
            return bibs[i] < bibs[j];
        return *names[i] < *names[j];
    });
}

// What a column shows, decided once per refresh instead of once per cell.
enum class ColumnValue { Bib, StartNumber, Name, Team, Club, Class, Result, Rank, Nothing };

struct ColumnShows {
    ColumnValue Value = ColumnValue::Nothing;
    int Kind = 0;
};

ColumnShows ColumnShowsFor(const Text& fieldKey)
{
    static const std::array<std::pair<const char16_t*, ColumnShows>, 12> known{{
        {u"Bib", {ColumnValue::Bib, 0}},
        {u"StartNumber", {ColumnValue::StartNumber, 0}},
        {u"Name", {ColumnValue::Name, 0}},
        {u"Team", {ColumnValue::Team, 0}},
        {u"Club", {ColumnValue::Club, 0}},
        {u"Class", {ColumnValue::Class, 0}},
        {u"ResultRun1", {ColumnValue::Result, 1}},
        {u"ResultRun2", {ColumnValue::Result, 2}},
        {u"ResultCombined", {ColumnValue::Result, 3}},
        {u"RankRun1", {ColumnValue::Rank, 1}},
        {u"RankRun2", {ColumnValue::Rank, 2}},
        {u"RankCombined", {ColumnValue::Rank, 3}},
    }};
    for (const auto& [key, shows] : known) {
        if (fieldKey == key)
            return shows;
    }
    return {};
}

bool ContainsText(const std::vector<Text>& items, const Text& text)
{
    return std::find(items.begin(), items.end(), text) != items.end();
}

} // namespace

CompDisplayLayoutsType BuildCompetitorLayouts()
{
    CompDisplayLayoutsType layouts;

    CompDisplayLayoutType& single = layouts[1];
    single.LayoutName = u"Quenby Alpine Single Run";
    AddColumn(single, u"Bib", u"Bib", 10);
    AddColumn(single, u"Start #", u"StartNumber", 10);
    AddColumn(single, u"Name", u"Name", 20);
    AddColumn(single, u"Team", u"Team", 10);
    AddColumn(single, u"Club", u"Club", 10);
    AddColumn(single, u"Class", u"Class", 10);
    AddColumn(single, u"Result", u"ResultRun1", 15);
    AddColumn(single, u"Rank", u"RankRun1", 10);

    CompDisplayLayoutType& two = layouts[2];
    two.LayoutName = u"Quenby Alpine Two Run";
    AddColumn(two, u"Bib", u"Bib", 7);
    AddColumn(two, u"Start #", u"StartNumber", 7);
    AddColumn(two, u"Name", u"Name", 20);
    AddColumn(two, u"Team", u"Team", 7);
    AddColumn(two, u"Club", u"Club", 7);
    AddColumn(two, u"Class", u"Class", 7);
    AddColumn(two, u"1st Run", u"ResultRun1", 10);
    AddColumn(two, u"Rank", u"RankRun1", 5);
    AddColumn(two, u"2nd Run", u"ResultRun2", 10);
    AddColumn(two, u"Rank", u"RankRun2", 5);
    AddColumn(two, u"Combined", u"ResultCombined", 10);
    AddColumn(two, u"Rank", u"RankCombined", 5);

    return layouts;
}

void SwapCompetitors(RaceState& state, int i, int j)
{
    SexType* block = state.CurrentSexData();
    if (!block)
        return;
    std::swap(block->Competitors[i], block->Competitors[j]);
}

void SortByTextField(RaceState& state, Text QBCompetitorType::*field)
{
    SortCurrentGenderBy(
        state, [field](const QBCompetitorType& competitor) { return &(competitor.*field); },
        [](const Text* a, const Text* b) { return *a < *b; });
}

Text NumberTextSortKey(const Text& value)
{
    const int32_t v = TextToInt32(value);
    if (v > 999 || v == 0)
        return PadLeft(value, 4);
    return PadLeft(value, 3) + u" ";
}

void SortByNumberText(RaceState& state, Text QBCompetitorType::*field)
{
    SortCurrentGenderBy(state, [field](const QBCompetitorType& competitor) {
        return NumberTextSortKey(competitor.*field);
    });
}

int32_t ResultSortKey(const RaceState& state, const QBCompetitorType& competitor, int kind)
{
    if (kind == 1 || kind == 2) {
        switch (competitor.Time[kind].Status) {
        case 0: return 2147483635;
        case 1: return RankingTime(state, competitor, kind);
        case 2: return 2147483636;
        case 4: return 2147483637;
        default: return 0;
        }
    }
    const int32_t combined = RankingTime(state, competitor, 3);
    if (combined != 0)
        return combined;
    const int32_t s1 = competitor.Time[1].Status;
    const int32_t s2 = competitor.Time[2].Status;
    switch (s1) {
    case 1:
        switch (s2) {
        case 0: return 2147483635;
        case 2: return 2147483636;
        case 4: return 2147483637;
        case 5: return 2147483440;
        default: return 2147483640;
        }
    case 0: return 2147483530;
    case 2: return 2147483540;
    case 4: return 2147483550;
    default: return 2147483580;
    }
}

void SortByResult(RaceState& state, int kind)
{
    SortCurrentGenderBy(state, [&state, kind](const QBCompetitorType& competitor) {
        return ResultSortKey(state, competitor, kind);
    });
}

CompetitorList::CompetitorList(RaceState& state, SortChoiceBox& sortBox)
    : state_(state), sortBox_(sortBox), layouts_(BuildCompetitorLayouts())
{
}

int CompetitorList::CurrentLayout()
{
    int choice = 1;
    if (state_.IsQB())
        choice = CurrentHeader(state_).NumRuns == 1 ? 1 : 2;
    if (choice != layoutChoice_) {
        layoutChoice_ = choice;
        FillSortChoices();
    }
    return choice;
}

void CompetitorList::FillSortChoices()
{
    const CompDisplayLayoutType& layout = layouts_[CurrentLayout()];
    std::vector<Text> items{AutomaticChoice};
    for (int c = 1; c <= layout.ColumnCount; ++c)
        items.push_back(layout.Columns[c].Title);
    const Text chosen = sortBox_.CurrentText();
    sortBox_.SetItems(items);
    sortBox_.SetCurrentText(ContainsText(items, chosen) ? chosen : AutomaticChoice);
}

void CompetitorList::SortCompetitors()
{
    if (!state_.IsQB())
        return;
    const Text choice = sortBox_.CurrentText();
    const CompDisplayLayoutType& layout = layouts_[CurrentLayout()];
    Text key;
    for (int c = 1; c <= layout.ColumnCount; ++c) {
        if (layout.Columns[c].Title == choice) {
            key = layout.Columns[c].FieldKey;
            break;
        }
    }

    if (key == u"Bib")
        SortByNumberText(state_, &QBCompetitorType::Bib);
    else if (key == u"StartNumber")
        SortByNumberText(state_, &QBCompetitorType::StartNumber);
    else if (key == u"Name")
        SortByTextField(state_, &QBCompetitorType::Name);
    else if (key == u"Team")
        SortByTextField(state_, &QBCompetitorType::Team);
    else if (key == u"Club")
        SortByTextField(state_, &QBCompetitorType::ClubQuota);
    else if (key == u"Class")
        SortByTextField(state_, &QBCompetitorType::CompClass);
    else if (const ColumnShows shows = ColumnShowsFor(key); shows.Kind != 0)
        SortByResult(state_, shows.Kind);
    else
        SortAutomatic(state_);
}

std::vector<int> CompetitorList::SizeCompGridColumns(int layout, int gridWidth, int colCount) const
{
    const CompDisplayLayoutType& chosen = layouts_[layout];
    std::vector<int> widths;
    widths.reserve(static_cast<size_t>(std::max(colCount, 0)));
    for (int c = 0; c < colCount; ++c) {
        const int64_t width = (static_cast<int64_t>(gridWidth) - 40) * chosen.Columns[c + 1].WidthPercent / 100;
        widths.push_back(static_cast<int>(width));
    }
    return widths;
}

std::vector<int> CompetitorList::RefreshCompetitorList(TextGrid& grid, int gridWidth)
{
    const int layoutNumber = CurrentLayout();
    const CompDisplayLayoutType& layout = layouts_[layoutNumber];
    if (grid.ColCount() != layout.ColumnCount)
        grid.SetColCount(layout.ColumnCount);
    std::vector<int> widths = SizeCompGridColumns(layoutNumber, gridWidth, grid.ColCount());
    for (int c = 0; c < layout.ColumnCount; ++c)
        SetCellIfChanged(grid, c, 0, layout.Columns[c + 1].Title);

    if (layoutNumber == 1 && state_.RaceData().CurrentSex == 0)
        return widths;

    // No gender chosen yet reads as a gender without competitors.
    const SexType* block = state_.CurrentSexData();
    const int n = block ? block->CompetitorCount : 0;
    if (n == 0) {
        if (grid.RowCount() != 2)
            grid.SetRowCount(2);
        for (int c = 0; c < layout.ColumnCount; ++c)
            SetCellIfChanged(grid, c, 1, Text());
        return widths;
    }

    if (grid.RowCount() != n + 1)
        grid.SetRowCount(n + 1);

    std::vector<ColumnShows> shows;
    for (int c = 1; c <= layout.ColumnCount; ++c)
        shows.push_back(ColumnShowsFor(layout.Columns[c].FieldKey));

    // ResultRank scans every competitor; one pass per kind shown gives the same ranks.
    std::array<RankTable, 4> ranks;
    for (const ColumnShows& column : shows) {
        if (column.Value == ColumnValue::Rank)
            ranks[static_cast<size_t>(column.Kind)] = ComputeRanks(state_, column.Kind);
    }

    const Text empty;
    for (int r = 1; r <= n; ++r) {
        const QBCompetitorType& competitor = block->Competitors[r];
        for (int c = 0; c < layout.ColumnCount; ++c) {
            const ColumnShows& column = shows[static_cast<size_t>(c)];
            switch (column.Value) {
            case ColumnValue::Bib: SetCellIfChanged(grid, c, r, competitor.Bib); break;
            case ColumnValue::StartNumber: SetCellIfChanged(grid, c, r, competitor.StartNumber); break;
            case ColumnValue::Name: SetCellIfChanged(grid, c, r, competitor.Name); break;
            case ColumnValue::Team: SetCellIfChanged(grid, c, r, competitor.Team); break;
            case ColumnValue::Club: SetCellIfChanged(grid, c, r, competitor.ClubQuota); break;
            case ColumnValue::Class: SetCellIfChanged(grid, c, r, competitor.CompClass); break;
            case ColumnValue::Result:
                SetCellIfChanged(grid, c, r, ResultText(state_, competitor, column.Kind));
                break;
            case ColumnValue::Rank: {
                const int32_t rank = ranks[static_cast<size_t>(column.Kind)].Ranks[r];
                SetCellIfChanged(grid, c, r, rank == 0 ? empty : DecimalText(rank));
                break;
            }
            case ColumnValue::Nothing: SetCellIfChanged(grid, c, r, empty); break;
            }
        }
    }
    return widths;
}
