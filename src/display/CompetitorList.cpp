/*
 * Sorts the current gender's competitor records in place and fills a grid or a row store with the
 * list's cells. The Columns table ties each column to its headings, widths, cell text and sort,
 * and a layout number selects the single-run or two-run placement. Each refresh settles the layout
 * first, then reads its cells through a ListCells of its own, which works out standings, turns and
 * ranks on first need and keeps them. These are held by 1-based slot, so a ListCells is of no use
 * once the records have been sorted or changed.
 */
#include "display/CompetitorList.h"

#include <algorithm>
#include <functional>
#include <numeric>
#include <type_traits>
#include <utility>

#include "base/Errors.h"
#include "base/Translatable.h"
#include "race/Conversions.h"
#include "race/TimeTexts.h"
#include "race/ResultRules.h"
#include "stream/NumberReaders.h"

namespace {

// The position of a word is its identity: FillSortChoices takes word 0 as the automatic choice,
// and ShownListWord finds a translation by the index of the English spelling. A heading in Columns
// has to be spelled as it is here to be translated.
constexpr const char* EnglishWords[ListWordCount] = {
    GP_TRANSLATE_NOOP("CompetitorList", "Automatic"),
    GP_TRANSLATE_NOOP("CompetitorList", "Bib"),
    GP_TRANSLATE_NOOP("CompetitorList", "Start #"),
    GP_TRANSLATE_NOOP("CompetitorList", "Name"),
    GP_TRANSLATE_NOOP("CompetitorList", "Team"),
    GP_TRANSLATE_NOOP("CompetitorList", "Club"),
    GP_TRANSLATE_NOOP("CompetitorList", "Class"),
    GP_TRANSLATE_NOOP("CompetitorList", "Result"),
    GP_TRANSLATE_NOOP("CompetitorList", "1st Run"),
    GP_TRANSLATE_NOOP("CompetitorList", "2nd Run"),
    GP_TRANSLATE_NOOP("CompetitorList", "Combined"),
    GP_TRANSLATE_NOOP("CompetitorList", "Rank"),
    GP_TRANSLATE_NOOP("CompetitorList", "Class Rank"),
};

// Moves the records so that position k (0-based) receives the record that
// was at order[k]. Follows each cycle with one spare record, so a record
// already in place is not touched.
void PermuteRecords(SexType& block, const std::vector<int>& order)
{
    // The order must name each position exactly once. For records A, B, C and order {2, 0, 1}, A
    // goes to the spare, C to the first place, B to the third and the spare to the second, giving
    // C, A, B.
    const int n = static_cast<int>(order.size());
    std::vector<char> placed(static_cast<size_t>(n), 0);
    for (int start = 0; start < n; ++start) {
        if (placed[static_cast<size_t>(start)] || order[static_cast<size_t>(start)] == start)
            continue;
        // Saved first because the next move overwrites this place; the record goes back in where
        // the cycle closes.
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
    // Asks whether the later record is strictly less, so equal neighbours count as being in order.
    for (int i = 1; i < n && inOrder; ++i)
        inOrder = !less(i, i - 1);
    if (inOrder)
        return;
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    // The comparison works on the positions from before the sort, so only indices are sorted here
    // and the records move once the whole order is known.
    std::stable_sort(order.begin(), order.end(), less);
    PermuteRecords(block, order);
}

// Key 0 belongs to record 1: records are counted from 1, keys and orders from 0. Callers have
// already ruled out a missing block and a count below 2.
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
    // With fewer than two records no keys are made, so a single bib that cannot be read raises no
    // error here.
    if (!block || block->CompetitorCount < 2)
        return;
    const auto keys = KeysOfCurrentGender(*block, keyOf);
    ReorderRecords(*block, [&](int a, int b) { return less(keys[static_cast<size_t>(a)], keys[static_cast<size_t>(b)]); });
}

// A pointer saves copying the names. It stays right only while the records stand still, which
// holds because the keys are last compared before PermuteRecords runs.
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
    // All keys are made before any record moves. If a bib cannot be read, the name sort that comes
    // before the bib sort is still carried out, and the error then goes on to the caller.
    try {
        bibs = KeysOfCurrentGender(*block, &BibKey);
    } catch (...) {
        SortByTextField(state, &QBCompetitorType::Name);
        throw;
    }
    try {
        starts = KeysOfCurrentGender(*block, &StartNumberKey);
    } catch (...) {
        // Name goes first and bib second: the bib sort is stable, so records with equal bibs stay
        // in name order.
        SortByTextField(state, &QBCompetitorType::Name);
        SortByNumberText(state, &QBCompetitorType::Bib);
        throw;
    }
    // A result that nobody counts for is left out of the comparison. Its key vector then stays
    // empty, so the flag has to be tested before the vector is indexed.
    const bool byRun1 = CountWithRun1Status(state) > 0;
    const bool byCombined = CountWithBothRunStatus(state) > 0;
    std::vector<int32_t> run1;
    std::vector<int32_t> combined;
    if (byRun1)
        run1 = KeysOfCurrentGender(*block, [&state](const QBCompetitorType& c) { return ResultSortKey(state, c, 1); });
    if (byCombined)
        combined = KeysOfCurrentGender(*block, [&state](const QBCompetitorType& c) { return ResultSortKey(state, c, 3); });

    // Compares by the last of the five sorts first: combined, run 1, start number, bib, name. Two
    // records with equal combined keys and run 1 keys of 4700 and 4750 are settled by run 1, and
    // their start numbers are not looked at.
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

bool ContainsText(const std::vector<Text>& items, const Text& text)
{
    return std::find(items.begin(), items.end(), text) != items.end();
}

// The cell texts and sorts the columns are made of.
template <Text QBCompetitorType::*Field>
const Text& FieldCell(ListCells&, const QBCompetitorType& competitor, int)
{
    return competitor.*Field;
}

template <int Kind>
const Text& ResultCell(ListCells& cells, const QBCompetitorType& competitor, int)
{
    return cells.Keep(ResultText(cells.State(), cells.Turns(), competitor, Kind));
}

template <int Kind>
const Text& RankCell(ListCells& cells, const QBCompetitorType&, int slot)
{
    // Static because the cell is returned by reference. Rank 0 means no rank and shows as a blank.
    static const Text none;
    const int32_t rank = cells.Rank(Kind, slot);
    return rank == 0 ? none : cells.Keep(DecimalText(rank));
}

// A run's result is its status and time, packed; combined is its time alone.
template <int Kind>
int64_t ResultValue(ListCells& cells, const QBCompetitorType& competitor, int slot)
{
    // Uses the standing already read for the slot and works the numbers out from the competitor
    // only when the slot has none.
    const FieldStanding* standing = cells.Standing(slot);
    if constexpr (Kind == 3) {
        // RankingTime of a combined result, which adds the runs' times.
        return standing ? StandingTime(*standing, 3) : RankingTime(cells.State(), competitor, 3);
    } else {
        int32_t status = standing ? (Kind == 1 ? standing->Status1 : standing->Status2)
                                  : RunStatus(cells.State(), competitor, Kind);
        // A 0 whose turn has not passed reads as nothing, as status 3 does.
        if (status == 0 && !TurnHasPassed(cells.Turns(), competitor, Kind))
            status = 3;
        const int32_t time = standing ? (Kind == 1 ? standing->Time1 : standing->Time2)
                                      : ResultTime(cells.State(), competitor, Kind);
        // Status fills the upper 32 bits and time the lower: status 1 with time 5000 gives
        // 4294967296 + 5000 = 4294972296. The time goes through an unsigned type so that a
        // negative one cannot spread its sign bits over the status.
        return static_cast<int64_t>(static_cast<uint64_t>(static_cast<uint32_t>(status)) << 32
                                    | static_cast<uint32_t>(time));
    }
}

// As ResultText makes them from the same numbers.
template <int Kind>
Text ResultValueText(int64_t value)
{
    if constexpr (Kind == 3) {
        return value != 0 ? FormatRaceTime(static_cast<int32_t>(value), 8) : Text();
    } else {
        // Undoes the packing of ResultValue, so the two have to change together.
        const auto status = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value) >> 32));
        const auto time = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
        switch (status) {
        case 0: return u"     DNS";
        case 1: return FormatRaceTime(time, 8);
        case 2: return u"     DNF";
        case 4: return u"         DSQ";
        case 5: return u"     DNQ";
        // Status 3, which ResultValue also puts in for a 0 whose turn has not passed, ends here as
        // a blank.
        default: return {};
        }
    }
}

template <int Kind>
int64_t RankValue(ListCells& cells, const QBCompetitorType&, int slot)
{
    return cells.Rank(Kind, slot);
}

// This and the next two wrappers fix the field or kind at compile time, which makes each sort a
// plain function that the constant column table can point to.
template <Text QBCompetitorType::*Field>
void TextSort(RaceState& state)
{
    SortByTextField(state, Field);
}

template <Text QBCompetitorType::*Field>
void NumberSort(RaceState& state)
{
    SortByNumberText(state, Field);
}

template <int Kind>
void ResultSort(RaceState& state)
{
    SortByResult(state, Kind);
}

using C = QBCompetitorType;

// The list's columns; a layout shows those it places, in this order.
constexpr ListColumn Columns[] = {
    // key               single run        two runs            cell text                    sort
    {u"Bib",            {u"Bib", 10},     {u"Bib", 7},        FieldCell<&C::Bib>,          NumberSort<&C::Bib>},
    {u"StartNumber",    {u"Start #", 10}, {u"Start #", 7},    FieldCell<&C::StartNumber>,  NumberSort<&C::StartNumber>},
    {u"Name",           {u"Name", 20},    {u"Name", 20},      FieldCell<&C::Name>,         TextSort<&C::Name>},
    {u"Team",           {u"Team", 10},    {u"Team", 7},       FieldCell<&C::Team>,         TextSort<&C::Team>},
    {u"Club",           {u"Club", 10},    {u"Club", 7},       FieldCell<&C::ClubQuota>,    TextSort<&C::ClubQuota>},
    {u"Class",          {u"Class", 10},   {u"Class", 7},      FieldCell<&C::CompClass>,    TextSort<&C::CompClass>},
    {u"ResultRun1",     {u"Result", 15},  {u"1st Run", 10},   ResultCell<1>,               ResultSort<1>, ResultValue<1>, ResultValueText<1>},
    {u"RankRun1",       {u"Rank", 10},    {u"Rank", 5},       RankCell<1>,                 ResultSort<1>, RankValue<1>, RankText},
    {u"ResultRun2",     {},               {u"2nd Run", 10},   ResultCell<2>,               ResultSort<2>, ResultValue<2>, ResultValueText<2>},
    {u"RankRun2",       {},               {u"Rank", 5},       RankCell<2>,                 ResultSort<2>, RankValue<2>, RankText},
    {u"ResultCombined", {},               {u"Combined", 10},  ResultCell<3>,               ResultSort<3>, ResultValue<3>, ResultValueText<3>},
    {u"RankCombined",   {},               {u"Rank", 5},       RankCell<3>,                 ResultSort<3>, RankValue<3>, RankText},
};

// Place selects which of a column's two placements, SingleRun or TwoRuns, the layout reads.
struct ListLayout {
    const char16_t* Name;
    ListColumnPlace ListColumn::*Place;
};

// A layout's number is its position here plus one, so reordering the entries would change what
// existing numbers mean.
constexpr ListLayout Layouts[] = {
    {u"Quenby Alpine Single Run", &ListColumn::SingleRun},
    {u"Quenby Alpine Two Run", &ListColumn::TwoRuns},
};

// Tests against the number of slots, not of defined layouts. A number within the slots that has no
// layout passes, and the callers answer it with an empty result.
void CheckLayoutNumber(int layout)
{
    if (layout < 1 || layout > ListLayoutSlots)
        throw RangeCheckError();
}

} // namespace

// Read once and kept, so changes made to the race state after the first call do not show in this
// object.
const FieldResults& ListCells::Field()
{
    if (!fieldRead_) {
        field_ = ReadFieldResults(state_);
        fieldRead_ = true;
    }
    return field_;
}

// Slots count from 1 but are stored from 0. Any slot outside the field gives null, which callers
// have to test for.
const FieldStanding* ListCells::Standing(int slot)
{
    const FieldResults& field = Field();
    return slot >= 1 && slot <= field.Count ? &field.Slots[static_cast<size_t>(slot - 1)] : nullptr;
}

const RunTurns& ListCells::Turns()
{
    if (!turnsRead_) {
        turns_ = ReadRunTurns(state_);
        turnsRead_ = true;
    }
    return turns_;
}

const RankTable& ListCells::Ranks(int kind)
{
    // ResultRank scans every competitor. Sorting the finishers once gives
    // the same ranks: one more than the finishers with a lower time.
    const size_t k = static_cast<size_t>(kind);
    // The checked access rejects a kind beyond the array, so the plain indexing after it stays in
    // range.
    if (ranked_.at(k))
        return ranks_[k];
    ranked_[k] = true;
    RankTable& table = ranks_[k];
    // Kinds that the array has room for but that are not run 1, run 2 or combined take the general
    // computation.
    if (kind < 1 || kind > 3) {
        table = ComputeRanks(state_, kind);
        return table;
    }
    // In a one-run race the combined result is the first run's.
    const int effective = kind == 3 && CurrentHeader(state_).NumRuns == 1 ? 1 : kind;
    const FieldResults& field = Field();
    table = RankTable{};
    table.Count = field.Count;
    // Time and slot in one number, so a plain sort orders by time.
    std::vector<uint64_t> finishers;
    finishers.reserve(static_cast<size_t>(field.Count));
    for (int slot = 1; slot <= field.Count; ++slot) {
        const FieldStanding& standing = field.Slots[static_cast<size_t>(slot - 1)];
        // A combined result needs status 1 in both runs; a single run needs it in that run only.
        const bool finished = effective == 1   ? standing.Status1 == 1
                              : effective == 2 ? standing.Status2 == 1
                                               : standing.Status1 == 1 && standing.Status2 == 1;
        if (!finished)
            continue;
        // Biased, so that negative times (none in practice) still order below.
        const auto time = static_cast<uint32_t>(StandingTime(standing, effective)) ^ 0x80000000u;
        // Time is in the upper half, so slots only order equal times. The bias turns -1 into
        // 0x7FFFFFFF and 0 into 0x80000000, which keeps them in order as unsigned numbers.
        finishers.push_back(static_cast<uint64_t>(time) << 32 | static_cast<uint32_t>(slot));
    }
    std::sort(finishers.begin(), finishers.end());
    uint64_t groupTime = 0;
    int32_t groupRank = 0;
    // Equal times share the rank of the first of them, and the next time skips ahead: 5000, 5000,
    // 5100 get ranks 1, 1, 3.
    for (size_t i = 0; i < finishers.size(); ++i) {
        const uint64_t biased = finishers[i] >> 32;
        if (i == 0 || biased != groupTime) {
            groupTime = biased;
            groupRank = static_cast<int32_t>(i) + 1;
        }
        const auto time = static_cast<int32_t>(static_cast<uint32_t>(biased) ^ 0x80000000u);
        const auto slot = static_cast<int>(static_cast<uint32_t>(finishers[i]));
        // A time of 0 gets no rank but still takes up a position, so with times 0 and 5000 the
        // second finisher has rank 2.
        table.Ranks[slot] = time == 0 ? 0 : groupRank;
    }
    return table;
}

int32_t ListCells::ClassRank(int kind, int slot)
{
    const SexType* block = state_.CurrentSexData();
    const int count = block ? std::clamp<int>(block->CompetitorCount, 0, MaxCompetitorsPerSex) : 0;
    // Answers 0 before the cache is touched, so the table is built only when there is at least one
    // competitor.
    if (slot < 1 || slot > count)
        return 0;
    std::vector<int32_t>& ranks = classRanks_.at(static_cast<size_t>(kind));
    // An empty vector means this kind has not been worked out yet. Once filled it has count + 1
    // entries, entry 0 being unused, so it is not empty again even when nobody has a rank.
    if (ranks.empty()) {
        // Slots grouped by class, each group by race rank: a member's class
        // rank is one more than the members of its group with a lower rank.
        std::vector<Text> classes(static_cast<size_t>(count) + 1);
        std::vector<int> order;
        order.reserve(static_cast<size_t>(count));
        for (int i = 1; i <= count; ++i) {
            classes[static_cast<size_t>(i)] = Trim(block->Competitors[i].CompClass);
            order.push_back(i);
        }
        // Unranked members have rank 0 and so come first in their class, where the loop below
        // passes over them without counting them.
        std::sort(order.begin(), order.end(), [&](int a, int b) {
            const Text& ca = classes[static_cast<size_t>(a)];
            const Text& cb = classes[static_cast<size_t>(b)];
            return ca != cb ? ca < cb : Rank(kind, a) < Rank(kind, b);
        });
        ranks.assign(static_cast<size_t>(count) + 1, 0);
        size_t groupStart = 0;
        int32_t better = 0; // members of the group so far with a rank
        int32_t lastRank = 0;
        int32_t lastClassRank = 0;
        // A class with race ranks 0, 2, 5, 5, 9 gets class ranks 0, 1, 2, 2, 4: equal race ranks
        // share a class rank, and better still counts both.
        for (size_t k = 0; k < order.size(); ++k) {
            const int i = order[k];
            // lastRank is cleared along with the count. Otherwise a class whose first rank equals
            // the last one of the class before, as in a tie across classes, would take over that
            // class's number.
            if (k == 0 || classes[static_cast<size_t>(i)] != classes[static_cast<size_t>(order[groupStart])]) {
                groupStart = k;
                better = 0;
                lastRank = 0;
            }
            const int32_t own = Rank(kind, i);
            if (own <= 0)
                continue;
            if (own != lastRank) {
                lastClassRank = better + 1;
                lastRank = own;
            }
            ranks[static_cast<size_t>(i)] = lastClassRank;
            ++better;
        }
    }
    return ranks[static_cast<size_t>(slot)];
}

std::span<const ListColumn> ListColumns() { return Columns; }

Text RankText(int64_t rank) { return rank == 0 ? Text() : DecimalText(rank); }

const char* ListWordEnglish(size_t word)
{
    // The word has to be below ListWordCount, as it indexes the table directly.
    return EnglishWords[word];
}

const ListWords& EnglishListWords()
{
    static const ListWords words = [] {
        ListWords made;
        for (size_t i = 0; i < made.size(); ++i)
            made[i] = AsciiText(EnglishWords[i]);
        return made;
    }();
    return words;
}

// Looks the English word up by its spelling and returns the caller's word at the same index. A
// heading that is not in the table, such as one from another set of columns, is shown as it is.
Text ShownListWord(const ListWords& words, const Text& english)
{
    const ListWords& known = EnglishListWords();
    for (size_t i = 0; i < known.size(); ++i)
        if (known[i] == english)
            return words[i];
    return english;
}

// The result points into the given columns, so the array behind the span has to outlive it.
std::vector<LayoutColumn> LayoutColumns(std::span<const ListColumn> columns, int layout)
{
    CheckLayoutNumber(layout);
    std::vector<LayoutColumn> shown;
    if (layout > static_cast<int>(std::size(Layouts)))
        return shown;
    const auto place = Layouts[layout - 1].Place;
    for (const ListColumn& column : columns) {
        // A placement without a heading keeps the column out of the layout. That is how the run 2
        // and combined columns, with {} for a single run, leave 8 of the 12 columns in that
        // layout.
        if ((column.*place).Heading)
            shown.push_back({&column, column.*place});
    }
    return shown;
}

Text LayoutName(int layout)
{
    CheckLayoutNumber(layout);
    return layout <= static_cast<int>(std::size(Layouts)) ? Text(Layouts[layout - 1].Name) : Text();
}

// Both numbers index the records directly, which start at 1; the caller keeps them in range.
void SwapCompetitors(RaceState& state, int i, int j)
{
    SexType* block = state.CurrentSexData();
    if (!block)
        return;
    std::swap(block->Competitors[i], block->Competitors[j]);
}

void SortByTextField(RaceState& state, Text QBCompetitorType::*field)
{
    // The keys are pointers, so the comparison has to follow them; the default one would order
    // addresses instead of texts.
    SortCurrentGenderBy(
        state, [field](const QBCompetitorType& competitor) { return &(competitor.*field); },
        [](const Text* a, const Text* b) { return *a < *b; });
}

Text NumberTextSortKey(const Text& value)
{
    const int32_t v = TextToInt32(value);
    // The keys are compared as texts, so numbers need a common width. 7 and 12 are both padded to
    // three places and given a trailing space, which puts 7 before 12. A value of 0 or above 999
    // is padded to all four places instead.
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
    // A finished run sorts by its time. Statuses 0, 2 and 4 get keys just under the largest 32-bit
    // value, so they follow the times in that order, while any other status gets 0.
    if (kind == 1 || kind == 2) {
        switch (competitor.Time[kind].Status) {
        case 0: return 2147483635;
        case 1: return RankingTime(state, competitor, kind);
        case 2: return 2147483636;
        case 4: return 2147483637;
        default: return 0;
        }
    }
    // A combined time of 0 means there is none, and the key then comes from the two statuses.
    const int32_t combined = RankingTime(state, competitor, 3);
    if (combined != 0)
        return combined;
    const int32_t s1 = competitor.Time[1].Status;
    const int32_t s2 = competitor.Time[2].Status;
    // Ascending, these keys put a finished first run with second status 5 first (2147483440), then
    // those whose first run has another status (2147483530 to 2147483580), then the remaining
    // finished first runs (2147483635 to 2147483640).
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

// Both layouts are worked out once, here. They point into the columns passed in, so that array has
// to live as long as the list.
CompetitorList::CompetitorList(RaceState& state, SortChoiceBox& sortBox, std::span<const ListColumn> columns,
                               const ListWords& words)
    : state_(state),
      sortBox_(sortBox),
      columns_(columns),
      layouts_{LayoutColumns(columns, SingleRunLayout), LayoutColumns(columns, TwoRunLayout)},
      words_(words)
{
}

const std::vector<LayoutColumn>& CompetitorList::Layout(int layout) const
{
    static const std::vector<LayoutColumn> none;
    CheckLayoutNumber(layout);
    // A valid number without a layout gives the shared empty list, which is static because a
    // reference is returned.
    return layout <= static_cast<int>(layouts_.size()) ? layouts_[static_cast<size_t>(layout - 1)] : none;
}

int CompetitorList::CurrentLayout()
{
    // Without a race loaded the single-run layout stands; with one, any number of runs other than
    // 1 means two runs.
    int choice = SingleRunLayout;
    if (state_.IsQB())
        choice = CurrentHeader(state_).NumRuns == 1 ? SingleRunLayout : TwoRunLayout;
    if (choice != layoutChoice_) {
        // Has to be stored before the choices are filled: FillSortChoices calls CurrentLayout
        // again, and with the old value still in place the two would call each other without end.
        layoutChoice_ = choice;
        FillSortChoices();
    }
    return choice;
}

void CompetitorList::FillSortChoices()
{
    const Text& automatic = words_[0];
    std::vector<Text> items{automatic};
    // A heading is added once for each column that has it, so the two-run layout lists "Rank"
    // three times.
    for (const LayoutColumn& column : Layout(CurrentLayout()))
        items.push_back(ShownListWord(words_, column.Place.Heading));
    // Read before the items are replaced, so that the choice can be put back. "Combined" does not
    // exist in the single-run layout, so a change to that layout falls back to automatic.
    const Text chosen = sortBox_.CurrentText();
    sortBox_.SetItems(items);
    sortBox_.SetCurrentText(ContainsText(items, chosen) ? chosen : automatic);
}

void CompetitorList::SortCompetitors()
{
    if (!state_.IsQB())
        return;
    // Read before CurrentLayout, which may refill the box. A choice that the new layout lacks then
    // matches no column and ends in the automatic sort, which is also what the box shows by then.
    const Text choice = sortBox_.CurrentText();
    // Several columns may share a heading ("Rank"): the first one sorts.
    for (const LayoutColumn& column : Layout(CurrentLayout())) {
        if (ShownListWord(words_, column.Place.Heading) == choice)
            return column.Column->Sort(state_);
    }
    SortAutomatic(state_);
}

std::vector<LayoutColumn> CompetitorList::ShownColumns(int layout) const
{
    std::vector<LayoutColumn> columns = Layout(layout);
    // The extra column goes last. It is not part of Layout, so it is neither offered as a sort
    // choice nor found by SortCompetitors.
    if (extra_)
        columns.push_back({extra_, layout == SingleRunLayout ? extra_->SingleRun : extra_->TwoRuns});
    return columns;
}

std::vector<int> CompetitorList::ColumnWidths(int layout, int gridWidth, int colCount) const
{
    const std::vector<LayoutColumn> columns = ShownColumns(layout);
    std::vector<int> widths;
    widths.reserve(static_cast<size_t>(std::max(colCount, 0)));
    for (int c = 0; c < colCount; ++c) {
        // Only a grid with more columns than a layout may have gets this far; the error leaves
        // before any width is returned.
        if (c >= MaxLayoutColumns)
            throw RangeCheckError();
        const auto at = static_cast<size_t>(c);
        const int32_t percent = at < columns.size() ? columns[at].Place.WidthPercent : 0;
        // The percentage applies to the width less 40: a grid 840 wide gives a 10 percent column
        // 80. The 64-bit product cannot overflow, and columns past the layout's own get width 0.
        widths.push_back(static_cast<int>((static_cast<int64_t>(gridWidth) - 40) * percent / 100));
    }
    return widths;
}

std::vector<int> CompetitorList::RefreshCompetitorList(TextGrid& grid, int gridWidth)
{
    const int layoutNumber = CurrentLayout();
    const std::vector<LayoutColumn> columns = ShownColumns(layoutNumber);
    const int columnCount = static_cast<int>(columns.size());
    // Size and cells are set only when they differ, so a refresh without changes leaves the grid
    // alone.
    if (grid.ColCount() != columnCount)
        grid.SetColCount(columnCount);
    std::vector<int> widths = ColumnWidths(layoutNumber, gridWidth, grid.ColCount());
    for (int c = 0; c < columnCount; ++c)
        SetCellIfChanged(grid, c, 0, ShownListWord(words_, columns[static_cast<size_t>(c)].Place.Heading));

    // Columns and headings are up to date by now, but the rows keep what they showed before. The
    // two-run layout does not stop here and goes on to the blank row below.
    if (layoutNumber == SingleRunLayout && state_.RaceData().CurrentSex == 0)
        return widths;

    // No gender chosen yet reads as a gender without competitors.
    const SexType* block = state_.CurrentSexData();
    const int n = block ? block->CompetitorCount : 0;
    // An empty list still has two rows, the headings and one blank row, whose cells are cleared of
    // any earlier competitor.
    if (n == 0) {
        if (grid.RowCount() != 2)
            grid.SetRowCount(2);
        for (int c = 0; c < columnCount; ++c)
            SetCellIfChanged(grid, c, 1, Text());
        return widths;
    }

    if (grid.RowCount() != n + 1)
        grid.SetRowCount(n + 1);
    // Made afresh for each refresh, so standings and ranks match the records as they are ordered
    // now.
    ListCells cells(state_);
    // Looked up once per refresh, not once per cell.
    std::vector<ListCellText> texts;
    texts.reserve(columns.size());
    for (const LayoutColumn& column : columns)
        texts.push_back(column.Column->CellText);
    // One number serves as grid row, record index and slot, which works because the headings take
    // row 0 and records start at 1.
    for (int r = 1; r <= n; ++r) {
        const QBCompetitorType& competitor = block->Competitors[r];
        for (int c = 0; c < columnCount; ++c)
            SetCellIfChanged(grid, c, r, texts[static_cast<size_t>(c)](cells, competitor, r));
    }
    return widths;
}

std::vector<int> CompetitorList::RefreshCompetitorList(ListRows& rows, int gridWidth)
{
    // The steps of the grid refresh above; a cell is compared, and noted when it changed.
    rows.StartRefresh();
    const int layoutNumber = CurrentLayout();
    const std::vector<LayoutColumn> columns = ShownColumns(layoutNumber);
    const int columnCount = static_cast<int>(columns.size());
    if (rows.ColCount() != columnCount)
        rows.SetColCount(columnCount);
    std::vector<int> widths = ColumnWidths(layoutNumber, gridWidth, rows.ColCount());
    for (int c = 0; c < columnCount; ++c)
        rows.SetHeading(c, ShownListWord(words_, columns[static_cast<size_t>(c)].Place.Heading));

    // Leaves before the sources are set and without FinishRow, so only the column count and
    // headings have been brought up to date.
    if (layoutNumber == SingleRunLayout && state_.RaceData().CurrentSex == 0)
        return widths;
    for (int c = 0; c < columnCount; ++c)
        rows.SetSource(c, columns[static_cast<size_t>(c)].Column);

    const SexType* block = state_.CurrentSexData();
    const int n = block ? block->CompetitorCount : 0;
    if (n == 0) {
        // Headings are kept apart from the rows here, so the blank row makes the count 1 where the
        // grid needs 2, and competitor r goes to row r - 1.
        if (rows.RowCount() != 1)
            rows.SetRowCount(1);
        for (int c = 0; c < columnCount; ++c)
            rows.SetText(c, 0, Text());
        rows.FinishRow();
        return widths;
    }

    if (rows.RowCount() != n)
        rows.SetRowCount(n);
    ListCells cells(state_);
    for (int r = 1; r <= n; ++r) {
        const QBCompetitorType& competitor = block->Competitors[r];
        for (int c = 0; c < columnCount; ++c) {
            const ListColumn& column = *columns[static_cast<size_t>(c)].Column;
            // Result and rank columns hand over a number, which spares formatting a text for each
            // cell; columns without a CellValue hand over their text.
            if (column.CellValue)
                rows.SetValue(c, r - 1, column.CellValue(cells, competitor, r));
            else
                rows.SetText(c, r - 1, column.CellText(cells, competitor, r));
        }
    }
    // Called once after the last row, as it is for the single blank row, and not after each
    // competitor.
    rows.FinishRow();
    return widths;
}
