/*
 * Checks that CompetitorList puts the stored competitor records into the right order for each sort
 * choice. Most tests fill a race, sort it once through SortByChoice and compare the order of the
 * IDs in storage. The sorts must keep equal records in their order, because "Automatic" runs
 * several of them in a row and each relies on the one before. Small tables fix the expected orders
 * by hand. A random test then runs the program's sorts and the simple bubble sorts of the
 * reference namespace side by side on identical races, comparing after each step.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "display/CompetitorList.h"
#include "race/Conversions.h"
#include "stream/NumberReaders.h"
#include "display/ListRace.h"

using namespace listtest;

namespace {

// Sorts the race once by the choice, as one refresh does.
void SortByChoice(RaceState& state, const Text& choice)
{
    MemorySortChoiceBox box;
    CompetitorList list(state, box);
    // Has to run before the choice is set: it works out the layout whose headings the choice
    // refers to, and filling the new box puts it on "Automatic".
    list.CurrentLayout();
    box.Current = choice;
    list.SortCompetitors();
}

// Reads slots 1 to CompetitorCount; slot 0 is not a competitor. The caller must have a gender
// chosen, because the block is used without a check.
std::vector<Text> FieldInStorageOrder(const RaceState& state, Text QBCompetitorType::*field)
{
    std::vector<Text> values;
    const SexType* block = state.CurrentSexData();
    for (int i = 1; i <= block->CompetitorCount; ++i)
        values.push_back(block->Competitors[i].*field);
    return values;
}

struct TextSortCase {
    const char16_t* Choice;
    Text QBCompetitorType::*Field;
    std::vector<Text> Values; // in storage order before the sort
    std::vector<Text> Sorted;
};

} // namespace

TEST(CompetitorSort, TextAndNumberColumns)
{
    // Numbers are compared as padded texts. The first row gives "    " for the empty bib, "  9 ",
    // "  F1", " 10 " and "100 ", which is their sorted order. In the second row 1000 falls between
    // "100 " and "101 " because the comparison goes character by character. Names compare by
    // character code, so Z comes before a.
    const TextSortCase cases[] = {
        {u"Bib", &QBCompetitorType::Bib, {u"10", u"9", u"F1", u"100", u""}, {u"", u"9", u"F1", u"10", u"100"}},
        {u"Bib", &QBCompetitorType::Bib, {u"101", u"1000", u"100"}, {u"100", u"1000", u"101"}},
        // Only the first four characters of a long number count; 0 and text pad to four.
        {u"Start #",
         &QBCompetitorType::StartNumber,
         {u"124", u"12345", u"abc", u"7", u"123", u"0"},
         {u"0", u"7", u"abc", u"123", u"12345", u"124"}},
        {u"Name", &QBCompetitorType::Name, {u"a", u"ab", u"Z", u"", u"B"}, {u"", u"B", u"Z", u"a", u"ab"}},
        {u"Team", &QBCompetitorType::Team, {u"USA", u"CAN", u"AUT"}, {u"AUT", u"CAN", u"USA"}},
        {u"Club", &QBCompetitorType::ClubQuota, {u"Vail", u"Aspen", u"Taos"}, {u"Aspen", u"Taos", u"Vail"}},
        {u"Class", &QBCompetitorType::CompClass, {u"U16", u"U12", u"U14"}, {u"U12", u"U14", u"U16"}},
    };
    for (const TextSortCase& c : cases) {
        // The first value is part of the trace because two cases share the choice Bib.
        SCOPED_TRACE(TextToUtf8(c.Choice) + " " + TextToUtf8(c.Values.front()));
        RaceState state;
        MakeQBRace(state, 2);
        int32_t id = 0;
        // c.Field is looked up before the member pointer is applied, so each value goes into the
        // field that the case names.
        for (const Text& value : c.Values)
            AddCompetitor(state, ++id).*c.Field = value;
        SortByChoice(state, c.Choice);
        // The stored texts come back as they were, only reordered.
        EXPECT_EQ(FieldInStorageOrder(state, c.Field), c.Sorted);
    }
}

TEST(CompetitorSort, EqualKeysKeepTheirOrderAndRecordsMoveWhole)
{
    RaceState state;
    MakeQBRace(state, 2);
    const char16_t* teams[] = {u"B", u"A", u"B", u"A", u"B"};
    // Copies of the full records by ID, taken before sorting. Afterwards each slot is compared
    // with the copy of the ID it holds, so a field left behind in a move would show.
    std::map<int32_t, QBCompetitorType> before;
    for (int32_t id = 1; id <= 5; ++id) {
        QBCompetitorType& competitor = AddCompetitor(state, id);
        competitor.Team = teams[id - 1];
        competitor.Name = u"Racer " + DecimalText(id);
        competitor.Notes = DecimalText(id * 7);
        SetRun(competitor, 1, 1, 50000 + id * 10);
        SetRun(competitor, 2, 2);
        // Data deep inside the record that no sort looks at must travel with it too.
        competitor.Time[2].Audit[3] = u"audit " + DecimalText(id);
        before[id] = competitor;
    }

    SortByChoice(state, u"Team");
    // The two A teams, 2 and 4, come first, then the B teams 1, 3 and 5, each group in the order
    // it was added.
    EXPECT_EQ(StorageOrder(state), (std::vector<int32_t>{2, 4, 1, 3, 5}));
    // Sorting again by the same column changes nothing.
    SortByChoice(state, u"Team");
    EXPECT_EQ(StorageOrder(state), (std::vector<int32_t>{2, 4, 1, 3, 5}));
    const SexType& men = state.RaceData().SexData[1];
    for (int slot = 1; slot <= 5; ++slot)
        EXPECT_EQ(men.Competitors[slot], before[men.Competitors[slot].CompID]) << slot;
}

TEST(CompetitorSort, RunResultsByTimeThenDnsDnfDsq)
{
    struct Runner {
        int32_t Status;
        int64_t Ms;
    };
    // Status 3 and a finish without instants have no key of their own and lead.
    const Runner runners[] = {{2, 0}, {1, 52000}, {0, 0}, {4, 51000}, {1, 50000}, {3, 0}, {1, 0}, {1, 50000}};
    // IDs are positions in the table above, from 1. After 6 and 7 come the times 50.00 (5 and 8,
    // tied and in their old order) and 52.00 (2), then DNS (3), DNF (1) and DSQ (4). The 51.00 of
    // the disqualified runner does not count.
    const std::vector<int32_t> expected{6, 7, 5, 8, 2, 3, 1, 4};
    // Rank means the first column with that heading, which belongs to run 1 even in the two-run
    // layout. Result is a heading of the one-run layout alone, hence its single run.
    const struct {
        const char16_t* Choice;
        int Run;
        int NumRuns;
    } choices[] = {{u"1st Run", 1, 2}, {u"Result", 1, 1}, {u"Rank", 1, 2}, {u"2nd Run", 2, 2}};
    for (const auto& choice : choices) {
        SCOPED_TRACE(TextToUtf8(choice.Choice));
        RaceState state;
        MakeQBRace(state, choice.NumRuns);
        int32_t id = 0;
        for (const Runner& runner : runners) {
            QBCompetitorType& competitor = AddCompetitor(state, ++id);
            SetRun(competitor, choice.Run, runner.Status, runner.Ms);
            // The other run is the reverse, so sorting by the wrong run shows.
            SetRun(competitor, 3 - choice.Run, 1, 60000 - id * 100);
        }
        SortByChoice(state, choice.Choice);
        EXPECT_EQ(StorageOrder(state), expected);
    }
}

TEST(CompetitorSort, CombinedOrdersEveryStatePair)
{
    struct Runner {
        int32_t Id;
        int32_t S1;
        int64_t Ms1;
        int32_t S2;
        int64_t Ms2;
    };
    // In the order the combined sort must give. Equal keys (7 and 8, 12 and
    // 13) arrive in this order and have bibs in this order, so both the
    // combined choice and "Automatic" keep them so.
    const Runner sorted[] = {
        {1, 1, 50000, 1, 51000}, // 101.00
        {2, 1, 49000, 1, 53000}, // 102.00
        {3, 1, 50000, 5, 0},     // second-run DNQ
        {4, 0, 0, 1, 40000},     // first-run DNS
        {5, 2, 0, 0, 0},         // first-run DNF
        {6, 4, 0, 1, 40000},     // first-run DSQ
        {7, 3, 0, 0, 0},         // other first-run status
        {8, 6, 0, 2, 0},
        {9, 1, 50000, 0, 0},     // waiting for the second run
        {10, 1, 50000, 2, 0},    // second-run DNF
        {11, 1, 50000, 4, 0},    // second-run DSQ
        {12, 1, 50000, 3, 0},    // any other second-run state
        {13, 1, 50000, 1, 0},    // a second finish without instants
    };
    // None of the thirteen starts in its final place, so a sort that does nothing cannot pass.
    const int insertion[] = {12, 9, 1, 5, 13, 3, 11, 7, 2, 8, 10, 6, 4};
    std::map<int32_t, Runner> byId;
    for (const Runner& runner : sorted)
        byId[runner.Id] = runner;

    // "Automatic" also ends with the combined sort here, because the race has two runs and at
    // least one competitor has a status in both.
    for (const char16_t* choice : {u"Combined", u"Automatic"}) {
        SCOPED_TRACE(TextToUtf8(choice));
        RaceState state;
        MakeQBRace(state, 2);
        for (int id : insertion) {
            const Runner& runner = byId[id];
            QBCompetitorType& competitor = AddCompetitor(state, id);
            competitor.Bib = DecimalText(id);
            SetRun(competitor, 1, runner.S1, runner.Ms1);
            SetRun(competitor, 2, runner.S2, runner.Ms2);
        }
        SortByChoice(state, choice);
        std::vector<int32_t> expected;
        for (const Runner& runner : sorted)
            expected.push_back(runner.Id);
        EXPECT_EQ(StorageOrder(state), expected);
    }
}

TEST(CompetitorSort, AutomaticInEachOfItsPhases)
{
    // Start number, bib and name of competitors 1 to 5.
    const char16_t* entries[][3] = {
        {u"2", u"5", u"Bea"}, {u"1", u"7", u"Cid"}, {u"1", u"3", u"Ann"}, {u"2", u"5", u"Abe"}, {u"1", u"3", u"Al"},
    };
    struct Phase {
        const char* Name;
        int NumRuns;
        bool FirstRuns;
        bool SecondRuns;
        std::vector<int32_t> Order;
    };
    // With start numbers, start 1 puts 5, 3 and 2 ahead: bib 3 before bib 7, and Al before Ann. By
    // first run, 49.00 (4) beats 50.00 (1), then the two without a status keep their order, and
    // the DNF (2) is last. Combined, 1 needs 101.00 and 4 needs 102.00, so these two change
    // places.
    const Phase phases[] = {
        // No statuses: by start number, ties by bib, then by name.
        {"start number", 2, false, false, {5, 3, 2, 4, 1}},
        // First-run statuses: by first-run result.
        {"first run", 2, true, false, {4, 1, 5, 3, 2}},
        // Both runs have statuses in a two-run race: by combined result.
        {"combined", 2, true, true, {1, 4, 5, 3, 2}},
        // A one-run race never sorts by the combined result.
        {"one run", 1, true, true, {4, 1, 5, 3, 2}},
    };
    for (const Phase& phase : phases) {
        SCOPED_TRACE(phase.Name);
        RaceState state;
        MakeQBRace(state, phase.NumRuns);
        for (int32_t id = 1; id <= 5; ++id) {
            QBCompetitorType& competitor = AddCompetitor(state, id);
            competitor.StartNumber = entries[id - 1][0];
            competitor.Bib = entries[id - 1][1];
            competitor.Name = entries[id - 1][2];
        }
        QBRaceType& race = state.RaceData();
        // Competitors 3 and 5 get no status in any phase, so their order shows what the earlier
        // start number, bib and name sorts left behind.
        if (phase.FirstRuns) {
            SetRun(race.SexData[1].Competitors[1], 1, 1, 50000);
            SetRun(race.SexData[1].Competitors[4], 1, 1, 49000);
            SetRun(race.SexData[1].Competitors[2], 1, 2);
        }
        if (phase.SecondRuns) {
            SetRun(race.SexData[1].Competitors[1], 2, 1, 51000);
            SetRun(race.SexData[1].Competitors[4], 2, 1, 53000);
        }
        SortByChoice(state, u"Automatic");
        EXPECT_EQ(StorageOrder(state), phase.Order);
    }
}

TEST(CompetitorSort, NothingMovesWithoutQBOrWithoutAGender)
{
    RaceState state;
    MakeQBRace(state, 1);
    // The names run from 9 down to 6, so a sort by name would reverse the four records and be
    // noticed.
    for (int32_t id = 1; id <= 4; ++id)
        AddCompetitor(state, id).Name = DecimalText(10 - id);
    // The software name has to be exactly QB; one more character switches sorting off.
    state.ConnectedSoftware = u"QB2";
    for (const char16_t* choice : {u"Name", u"Automatic", u"Bib"}) {
        SortByChoice(state, choice);
        EXPECT_EQ(StorageOrder(state), (std::vector<int32_t>{1, 2, 3, 4})) << TextToUtf8(choice);
    }

    state.ConnectedSoftware = u"QB";
    state.RaceData().CurrentSex = 0;
    EXPECT_NO_THROW(SortByChoice(state, u"Automatic"));
    EXPECT_NO_THROW(SortByChoice(state, u"Name"));
    // Gender 1, which holds the four records, is chosen again before their order is compared.
    state.RaceData().CurrentSex = 1;
    EXPECT_EQ(StorageOrder(state), (std::vector<int32_t>{1, 2, 3, 4}));
}

// The sorts exactly as first written: bubble sorts over the records, one
// neighbour exchange at a time. The fast sorts must end in the same order.
namespace reference {

// Key j - 1 belongs to slot j, since keys count from 0 and slots from 1. Each pass runs from the
// end and carries the smallest remaining key to slot i. Only a strictly greater key is exchanged,
// so equal keys never pass each other and the sort is stable.
template <typename Key>
void BubbleSort(RaceState& state, std::vector<Key> keys)
{
    // Signed on purpose: with no keys, n - 1 is -1 and the loop does not start, where an unsigned
    // size would wrap round.
    const int n = static_cast<int>(keys.size());
    for (int i = 1; i <= n - 1; ++i) {
        for (int j = n - 1; j >= i; --j) {
            if (keys[static_cast<size_t>(j) - 1] > keys[static_cast<size_t>(j)]) {
                // The record and its key must move together, or the later comparisons would judge
                // the wrong record.
                SwapCompetitors(state, j, j + 1);
                std::swap(keys[static_cast<size_t>(j) - 1], keys[static_cast<size_t>(j)]);
            }
        }
    }
}

void ByText(RaceState& state, Text QBCompetitorType::*field)
{
    BubbleSort(state, FieldInStorageOrder(state, field));
}

// Builds all keys before any record moves, so a number that cannot be converted throws while the
// order is still untouched.
void ByNumberText(RaceState& state, Text QBCompetitorType::*field)
{
    std::vector<Text> keys;
    for (const Text& value : FieldInStorageOrder(state, field)) {
        const int32_t v = TextToInt32(value);
        // Numbers of up to three digits are aligned to three places with a blank behind them: 9
        // becomes "  9 " and 10 becomes " 10 ". Larger numbers, 0 and texts that read as 0 are
        // padded to four places instead, so F1 becomes "  F1" and sorts between 9 and 10.
        keys.push_back(v > 999 || v == 0 ? PadLeft(value, 4) : PadLeft(value, 3) + u" ");
    }
    BubbleSort(state, keys);
}

// The keys for DNS, DNF and DSQ lie just below the 32-bit maximum, so they follow any ordinary
// time in milliseconds. Other statuses get 0 and lead the list.
int32_t RunKey(const TimeType& run)
{
    switch (run.Status) {
    case 0: return 2147483635;
    case 2: return 2147483636;
    case 4: return 2147483637;
    default: return 0;
    }
}

// Kinds 1 and 2 sort by that run, and 3 sorts by the combined result. Every competitor gets one
// number as key, either a time in milliseconds or a large constant for a result without a time.
void ByResult(RaceState& state, int kind)
{
    std::vector<int32_t> keys;
    const SexType* block = state.CurrentSexData();
    for (int i = 1; i <= block->CompetitorCount; ++i) {
        const QBCompetitorType& c = block->Competitors[i];
        auto time = [&](int run) -> int64_t {
            const TimeType& t = c.Time[run];
            // 0 stands for no time: the run is not finished, or one of its two instants is
            // missing.
            if (t.Status != 1 || t.MicroStart == 0 || t.MicroFinish == 0)
                return 0;
            // Cuts the microseconds to hundredths and returns milliseconds: 45,678,999 / 10000 is
            // 4567, times 10 gives 45670. Runs that differ only in thousandths therefore tie.
            return (t.MicroFinish - t.MicroStart) / 10000 * 10;
        };
        int32_t key = 0;
        if (kind != 3) {
            // A finished run without instants gets key 0 from the time function and leads, like
            // the statuses RunKey does not know.
            key = c.Time[kind].Status == 1 ? static_cast<int32_t>(time(kind)) : RunKey(c.Time[kind]);
        } else if (time(1) != 0 && time(2) != 0) {
            // Both runs are cut to hundredths before they are added, so the sum agrees with the
            // times as shown.
            key = static_cast<int32_t>(time(1) + time(2));
        } else {
            // Without two times the constants alone decide. A finished first run with second-run
            // status 5 comes first, then the competitors whose first run was not finished, and
            // last those who finished it but have no usable second run.
            const int32_t s1 = c.Time[1].Status;
            const int32_t s2 = c.Time[2].Status;
            if (s1 == 1)
                key = s2 == 0 ? 2147483635 : s2 == 2 ? 2147483636 : s2 == 4 ? 2147483637 : s2 == 5 ? 2147483440 : 2147483640;
            else
                key = s1 == 0 ? 2147483530 : s1 == 2 ? 2147483540 : s1 == 4 ? 2147483550 : 2147483580;
        }
        keys.push_back(key);
    }
    BubbleSort(state, keys);
}

// The layouts as first written: heading and key of each column.
struct Column {
    const char16_t* Title;
    const char16_t* FieldKey;
};
// These tables are separate from ListColumns, so the reference does not change along with the
// program's own layouts.
const std::vector<Column> SingleRunColumns{
    {u"Bib", u"Bib"},   {u"Start #", u"StartNumber"}, {u"Name", u"Name"},          {u"Team", u"Team"},
    {u"Club", u"Club"}, {u"Class", u"Class"},         {u"Result", u"ResultRun1"}, {u"Rank", u"RankRun1"},
};
// Rank stands here three times; the search below settles for the first, which is the rank of run
// 1.
const std::vector<Column> TwoRunColumns{
    {u"Bib", u"Bib"},           {u"Start #", u"StartNumber"}, {u"Name", u"Name"},
    {u"Team", u"Team"},         {u"Club", u"Club"},           {u"Class", u"Class"},
    {u"1st Run", u"ResultRun1"}, {u"Rank", u"RankRun1"},       {u"2nd Run", u"ResultRun2"},
    {u"Rank", u"RankRun2"},     {u"Combined", u"ResultCombined"}, {u"Rank", u"RankCombined"},
};

void SortCompetitors(RaceState& state, const Text& choice)
{
    // No gender means no block to sort, and other software leaves the records as they arrived.
    if (state.ConnectedSoftware != u"QB" || !state.CurrentSexData())
        return;
    // Exactly one run selects the short table. A header with 0 runs, as before it arrives, uses
    // the two-run table.
    const std::vector<Column>& layout =
        state.CurrentSexData()->NonComp.Header.NumRuns == 1 ? SingleRunColumns : TwoRunColumns;
    Text key;
    for (const Column& column : layout) {
        // Once a key is found, later columns with the same heading are ignored. A choice that the
        // layout lacks, such as Result in a two-run race, leaves the key empty and ends up in the
        // automatic sorts below.
        if (key.empty() && column.Title == choice)
            key = column.FieldKey;
    }
    if (key == u"Bib") return ByNumberText(state, &QBCompetitorType::Bib);
    if (key == u"StartNumber") return ByNumberText(state, &QBCompetitorType::StartNumber);
    if (key == u"Name") return ByText(state, &QBCompetitorType::Name);
    if (key == u"Team") return ByText(state, &QBCompetitorType::Team);
    if (key == u"Club") return ByText(state, &QBCompetitorType::ClubQuota);
    if (key == u"Class") return ByText(state, &QBCompetitorType::CompClass);
    if (key == u"ResultRun1" || key == u"RankRun1") return ByResult(state, 1);
    if (key == u"ResultRun2" || key == u"RankRun2") return ByResult(state, 2);
    if (key == u"ResultCombined" || key == u"RankCombined") return ByResult(state, 3);

    // The weakest criterion goes first. As each sort is stable, the start number decides in the
    // end, the bib breaks its ties and the name breaks those that remain.
    ByText(state, &QBCompetitorType::Name);
    ByNumberText(state, &QBCompetitorType::Bib);
    ByNumberText(state, &QBCompetitorType::StartNumber);
    const SexType* block = state.CurrentSexData();
    int run1 = 0;
    int both = 0;
    for (int i = 1; i <= block->CompetitorCount; ++i) {
        const QBCompetitorType& c = block->Competitors[i];
        // Each comparison adds 1 or 0, so these are counts of competitors. One single status is
        // enough to switch to sorting by result.
        run1 += c.Time[1].Status != 0;
        both += c.Time[1].Status != 0 && c.Time[2].Status != 0;
    }
    if (run1 > 0)
        ByResult(state, 1);
    // Runs on top of the first-run sort, so equal combined keys stay in first-run order.
    if (block->NonComp.Header.NumRuns >= 2 && both > 0)
        ByResult(state, 3);
}

} // namespace reference

namespace {

template <typename T>
const T& Pick(std::mt19937& random, const std::vector<T>& pool)
{
    // The upper bound is inclusive, hence size - 1. The pool must not be empty, because the
    // subtraction would wrap round.
    return pool[std::uniform_int_distribution<size_t>(0, pool.size() - 1)(random)];
}

// Small pools so that ties are common; the bibs and start numbers include
// every kind of key: empty, 0, one to three digits, four and more, text, negative.
void FillRandomRace(RaceState& state, std::mt19937& random, int count)
{
    static const std::vector<Text> numbers{u"", u"0", u"1", u"2", u"9", u"10", u"F1", u"F2", u"100", u"101",
                                           u"999", u"1000", u"12345", u"-3", u"abc", u" 7", u"07"};
    static const std::vector<Text> names{u"", u"a", u"Z", u"Ann", u"ann", u"Al", u"Bo", u"Bob", u"\u00e9"};
    static const std::vector<Text> groups{u"", u"A", u"B", u"b"};
    // Status 1 is listed four times, so about four runs in ten are finished and both times and
    // ties occur often.
    static const std::vector<int32_t> statuses{0, 1, 1, 1, 1, 2, 3, 4, 5, 6};
    std::uniform_int_distribution<int> coin(0, 9);
    // Only 31 different values, 40.00 to 40.30 seconds, so that equal times are frequent even in
    // small races.
    std::uniform_int_distribution<int> hundredths(4000, 4030);
    MakeQBRace(state, coin(random) < 5 ? 1 : 2);
    for (int32_t id = 1; id <= count; ++id) {
        QBCompetitorType& c = AddCompetitor(state, id);
        // Three bibs in ten are computed instead: the ten values from 1 to 334 in steps of 37.
        c.Bib = coin(random) < 7 ? Pick(random, numbers) : DecimalText(coin(random) * 37 + 1);
        c.StartNumber = Pick(random, numbers);
        c.Name = Pick(random, names);
        c.Team = Pick(random, groups);
        c.ClubQuota = Pick(random, groups);
        c.CompClass = Pick(random, groups);
        // Status and time are drawn separately, so a run that was not finished can carry a time,
        // and one draw in ten gives no time at all. The last digit adds thousandths, which the
        // sort keys must ignore.
        for (int run = 1; run <= 2; ++run)
            SetRun(c, run, Pick(random, statuses), coin(random) == 0 ? 0 : int64_t{hundredths(random)} * 10 + coin(random));
    }
}

} // namespace

TEST(CompetitorSort, SameOrderAsTheBubbleSortsOnRandomRaces)
{
    const std::vector<Text> choices{u"Automatic", u"Bib",     u"Start #", u"Name",     u"Team",   u"Club",
                                    u"Class",     u"1st Run", u"2nd Run", u"Combined", u"Result", u"Rank",
                                    u"Elsewhere"};
    // A fixed seed makes the races and choices repeat, so a failure can be run again.
    const uint32_t seed = 20240305;
    std::mt19937 chooser(seed);
    for (int race = 0; race < 240; ++race) {
        // The first four races have 500 competitors. Of the others, every seventh has one and the
        // rest have 0 to 60: race 5 has 65 % 61 = 4, and race 61 has none.
        const int count = race < 4 ? 500 : race % 7 == 0 ? 1 : (race * 13) % 61;
        // Two generators with the same seed produce the same draws, so both states start as
        // identical races.
        std::mt19937 fastRandom(seed + static_cast<uint32_t>(race));
        std::mt19937 slowRandom(seed + static_cast<uint32_t>(race));
        RaceState fast;
        RaceState slow;
        FillRandomRace(fast, fastRandom, count);
        FillRandomRace(slow, slowRandom, count);
        // The box and the list live through all steps of a race, as they do between refreshes, so
        // the layout switch at step 3 acts on a box that is already filled.
        MemorySortChoiceBox box;
        CompetitorList list(fast, box);

        // Several refreshes in a row: ties depend on the order the last one left.
        for (int step = 0; step < (race < 4 ? 3 : 6); ++step) {
            // Drawn once per step and given to both sides. The pool also holds headings that the
            // layout may lack and one that no layout has, which must sort like "Automatic".
            const Text& choice = Pick(chooser, choices);
            if (step == 3) {
                // The header changes the number of runs halfway.
                for (RaceState* state : {&fast, &slow}) {
                    int32_t& runs = state->RaceData().SexData[1].NonComp.Header.NumRuns;
                    // Turns 1 into 2 and 2 into 1. The four large races stop after three steps and
                    // do not get here.
                    runs = 3 - runs;
                }
            }
            SCOPED_TRACE("race " + std::to_string(race) + " step " + std::to_string(step) + " " + TextToUtf8(choice));
            // Called again in each step because a changed header can refill the box and reset the
            // choice, so the choice is written afterwards.
            list.CurrentLayout();
            box.Current = choice;
            list.SortCompetitors();
            reference::SortCompetitors(slow, choice);
            // Stops at the first difference, since each further step would start from records that
            // no longer agree.
            ASSERT_EQ(StorageOrder(fast), StorageOrder(slow));
        }
        // The IDs matched after each step; now the full records are compared, to catch a field
        // that did not move with its ID.
        const SexType& fastMen = fast.RaceData().SexData[1];
        const SexType& slowMen = slow.RaceData().SexData[1];
        for (int slot = 1; slot <= count; ++slot)
            ASSERT_EQ(fastMen.Competitors[slot], slowMen.Competitors[slot]) << "race " << race << " slot " << slot;
    }
}

TEST(CompetitorSort, UnreadableNumberStopsAutomaticAfterTheSortsBeforeIt)
{
    // A start number below the 32-bit range stops "Automatic" at its third
    // sort: the records stay sorted by name and bib.
    RaceState state;
    MakeQBRace(state, 2);
    // Name, bib and start number of competitors 1 to 3. Sorting by name gives 2, 3, 1; sorting
    // that by bib gives 3, 1, 2, as 3 and 1 share bib 1.
    const char16_t* entries[][3] = {{u"Cy", u"1", u"5"}, {u"Al", u"2", u"-99999999999"}, {u"Al", u"1", u"4"}};
    int32_t id = 0;
    for (const auto& entry : entries) {
        QBCompetitorType& competitor = AddCompetitor(state, ++id);
        competitor.Name = entry[0];
        competitor.Bib = entry[1];
        competitor.StartNumber = entry[2];
    }
    EXPECT_THROW(SortByChoice(state, u"Automatic"), RangeCheckError);
    // The third sort fails without moving a record, so the order of the bib sort is what remains.
    EXPECT_EQ(StorageOrder(state), (std::vector<int32_t>{3, 1, 2}));
}

TEST(CompetitorSort, TranslatedChoicesSortByTheirColumn)
{
    const ListWords words = TranslateListWords([](const char*, const char* english) { return u"de " + AsciiText(english); });
    RaceState state;
    MakeQBRace(state, 2);
    int32_t id = 0;
    for (const char16_t* team : {u"USA", u"CAN", u"AUT"})
        AddCompetitor(state, ++id).Team = team;
    MemorySortChoiceBox box;
    CompetitorList list(state, box, ListColumns(), words);
    list.CurrentLayout();
    // Checked with ASSERT because front() below needs at least one item.
    ASSERT_FALSE(box.Items.empty());
    EXPECT_EQ(box.Items.front(), Text(u"de Automatic"));
    EXPECT_EQ(box.Current, Text(u"de Automatic"));
    box.Current = u"de Team";
    list.SortCompetitors();
    // No names, bibs, start numbers or statuses are set, so "Automatic" would leave USA, CAN, AUT
    // as added. The new order shows that the translated heading was recognized.
    EXPECT_EQ(FieldInStorageOrder(state, &QBCompetitorType::Team), (std::vector<Text>{u"AUT", u"CAN", u"USA"}));
    // A heading the words do not know stays as it is.
    EXPECT_EQ(ShownListWord(words, u"Split"), Text(u"Split"));
}
