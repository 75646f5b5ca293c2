/*
 * Builds one page of a results board for the current gender. The caller's choice is turned into a
 * kind (1 or 2 for a run, 3 for combined), the kind and the filter into a sorted list of slots,
 * and the page is cut out of that list. The order is worked out again from the race state on each
 * call, so paging follows results as they come in. Headings and row cells are made by separate
 * functions and must keep the same column order.
 */
#include "display/ResultsPages.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "base/Translatable.h"
#include "display/BoardTitle.h"
#include "race/ResultRules.h"
#include "race/RunTurns.h"

int ResultsKind(const RaceState& state, ResultsChoice choice)
{
    const bool twoRuns = CurrentHeader(state).NumRuns == 2;
    // A request for combined in a one-run race falls through to the run in progress, so go by the
    // kind returned here, not by the choice passed in.
    if (choice == ResultsChoice::Combined && twoRuns)
        return 3;
    return RunInProgress(state);
}

namespace {
// The list's result key, except where it leaves a run at 0, above every
// time: the list sorts DNQ and a run without a time there, the board puts
// them after the DNF and DSQ, DNQ first.
int64_t BoardSortKey(const RaceState& state, const QBCompetitorType& c, int kind)
{
    const int32_t key = ResultSortKey(state, c, kind);
    if (key != 0)
        return key;
    // One more than the largest int32_t, so no key of the list can reach it; this is why board
    // keys are 64 bits wide. DNQ gets 2147483648 and a missing time 2147483649.
    constexpr int64_t AfterEveryKey = int64_t{INT32_MAX} + 1;
    // Kind 3 names no run, so it is ruled out before kind is used as an index into Time.
    return kind != 3 && c.Time[kind].Status == 5 ? AfterEveryKey : AfterEveryKey + 1;
}
} // namespace

std::vector<int> ResultsOrder(const RaceState& state, int kind, const ListFilter& filter)
{
    std::vector<std::pair<int64_t, int>> keyed;
    const SexType* block = state.CurrentSexData();
    if (!block)
        return {};
    // Slots count from 1. The clamp keeps a negative or oversized stored count from taking the
    // loop outside Competitors.
    const int count = std::clamp<int>(block->CompetitorCount, 0, MaxCompetitorsPerSex);
    const int run = kind == 3 ? 1 : kind;
    for (int i = 1; i <= count; ++i) {
        const QBCompetitorType& c = block->Competitors[i];
        if (c.Time[run].Status == 0 || !filter.Passes(c))
            continue;
        keyed.emplace_back(BoardSortKey(state, c, kind), i);
    }
    // Only the keys are compared, and the sort is stable, so competitors with equal keys stay in
    // storage order and do not swap places between refreshes.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<int> slots;
    slots.reserve(keyed.size());
    for (const auto& [key, slot] : keyed)
        slots.push_back(slot);
    return slots;
}

namespace {
// Indexed by ResultsWord, so the entries must stay in the order of that enum.
constexpr const char* EnglishWords[static_cast<size_t>(ResultsWord::Count)] = {
    GP_TRANSLATE_NOOP("ResultsPages", "Rank"),     GP_TRANSLATE_NOOP("ResultsPages", "Bib"),
    GP_TRANSLATE_NOOP("ResultsPages", "Name"),     GP_TRANSLATE_NOOP("ResultsPages", "Team"),
    GP_TRANSLATE_NOOP("ResultsPages", "Class"),    GP_TRANSLATE_NOOP("ResultsPages", "Club"),
    GP_TRANSLATE_NOOP("ResultsPages", "Combined"), GP_TRANSLATE_NOOP("ResultsPages", "Result"),
    GP_TRANSLATE_NOOP("ResultsPages", "Run %1"),   GP_TRANSLATE_NOOP("ResultsPages", "page %1 of %2"),
};

const Text& Word(const ResultsWords& words, ResultsWord word)
{
    return words[static_cast<size_t>(word)];
}
} // namespace

const char* ResultsWordEnglish(ResultsWord word)
{
    return EnglishWords[static_cast<size_t>(word)];
}

const ResultsWords& EnglishResultsWords()
{
    // Built once, on the first call. Later calls return the same object, so the reference stays
    // valid as a default argument.
    static const ResultsWords words = [] {
        ResultsWords made;
        for (size_t i = 0; i < made.size(); ++i)
            made[i] = AsciiText(EnglishWords[i]);
        return made;
    }();
    return words;
}

std::vector<Text> ResultsHeadings(int kind, const ResultsWords& words)
{
    std::vector<Text> headings;
    for (ResultsWord word : {ResultsWord::Rank, ResultsWord::Bib, ResultsWord::Name, ResultsWord::Team,
                             ResultsWord::Class, ResultsWord::Club})
        headings.push_back(Word(words, word));
    headings.push_back(Word(words, kind == 3 ? ResultsWord::Combined : ResultsWord::Result));
    return headings;
}

ResultsPageView ResultsPage(const RaceState& state, ResultsChoice choice, const ListFilter& filter, int page,
                            int rowsPerPage, const ResultsWords& words)
{
    ResultsPageView view;
    const int kind = ResultsKind(state, choice);
    const std::vector<int> order = ResultsOrder(state, kind, filter);
    // A rowsPerPage of 0 or less counts as 1, since the next lines divide by it.
    const int perPage = std::max(1, rowsPerPage);
    const int total = static_cast<int>(order.size());
    // Rounds up: with 20 rows a page, 40 results give 59 / 20 = 2 pages and 41 give 60 / 20 = 3.
    // An empty list gives 0, raised to 1 so that the modulo below has a divisor.
    view.PageCount = std::max(1, (total + perPage - 1) / perPage);
    // With 3 pages, page 4 becomes (3 % 3) + 1 = 1 and page 5 becomes 2; 0 and negative pages
    // count as page 1.
    view.Page = ((std::max(page, 1) - 1) % view.PageCount) + 1;
    view.Heading = kind == 3 ? Word(words, ResultsWord::Combined)
                             : FillTemplate(Word(words, ResultsWord::RunNumber), {DecimalText(kind)});
    if (!filter.Classes.empty()) {
        Text classes;
        for (const Text& cls : filter.Classes)
            classes += (classes.empty() ? u"" : u", ") + cls;
        view.Heading += u"  \u00B7  " + classes;
    }
    view.PageText = FillTemplate(Word(words, ResultsWord::PageOf), {DecimalText(view.Page), DecimalText(view.PageCount)});

    const SexType* block = state.CurrentSexData();
    const RunTurns turns = ReadRunTurns(state);
    const int first = (view.Page - 1) * perPage;
    for (int at = first; at < std::min(total, first + perPage); ++at) {
        const int slot = order[static_cast<size_t>(at)];
        // block needs no null check here: without a block ResultsOrder returns no slots, so total
        // is 0 and the loop body does not run.
        const QBCompetitorType& c = block->Competitors[slot];
        view.Slots.push_back(slot);
        // The rank is asked for only when there is a time; a DNF or DSQ row gets an empty rank
        // cell and its result text.
        const int32_t rank = ResultTime(state, c, kind) > 0 ? ResultRank(state, c, kind) : 0;
        view.Rows.push_back({rank > 0 ? DecimalText(rank) : Text(), c.Bib, c.Name, c.Team, c.CompClass, c.ClubQuota,
                             Trim(ResultText(state, turns, c, kind))});
    }
    return view;
}
