#include "display/ResultsPages.h"

#include <algorithm>

#include "display/BoardTitle.h"
#include "race/ResultRules.h"

int ResultsKind(const RaceState& state, ResultsChoice choice)
{
    const bool twoRuns = CurrentHeader(state).NumRuns == 2;
    if (choice == ResultsChoice::Combined && twoRuns)
        return 3;
    return RunInProgress(state);
}

std::vector<int> ResultsOrder(const RaceState& state, int kind, const ListFilter& filter)
{
    std::vector<std::pair<int32_t, int>> keyed;
    const SexType* block = state.CurrentSexData();
    if (!block)
        return {};
    const int count = std::clamp<int>(block->CompetitorCount, 0, MaxCompetitorsPerSex);
    const int run = kind == 3 ? 1 : kind;
    for (int i = 1; i <= count; ++i) {
        const QBCompetitorType& c = block->Competitors[i];
        if (c.Time[run].Status == 0 || !filter.Passes(c))
            continue;
        keyed.emplace_back(ResultSortKey(state, c, kind), i);
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<int> slots;
    slots.reserve(keyed.size());
    for (const auto& [key, slot] : keyed)
        slots.push_back(slot);
    return slots;
}

std::vector<Text> ResultsHeadings(int kind)
{
    return {u"Rank", u"Bib", u"Name", u"Team", u"Class", u"Club", kind == 3 ? u"Combined" : u"Result"};
}

ResultsPageView ResultsPage(const RaceState& state, ResultsChoice choice, const ListFilter& filter, int page,
                            int rowsPerPage)
{
    ResultsPageView view;
    const int kind = ResultsKind(state, choice);
    const std::vector<int> order = ResultsOrder(state, kind, filter);
    const int perPage = std::max(1, rowsPerPage);
    const int total = static_cast<int>(order.size());
    view.PageCount = std::max(1, (total + perPage - 1) / perPage);
    view.Page = ((std::max(page, 1) - 1) % view.PageCount) + 1;
    view.Heading = kind == 3 ? Text(u"Combined") : u"Run " + DecimalText(kind);
    if (!filter.Classes.empty()) {
        Text classes;
        for (const Text& cls : filter.Classes)
            classes += (classes.empty() ? u"" : u", ") + cls;
        view.Heading += u"  \u00B7  " + classes;
    }
    view.PageText = u"page " + DecimalText(view.Page) + u" of " + DecimalText(view.PageCount);

    const SexType* block = state.CurrentSexData();
    const int first = (view.Page - 1) * perPage;
    for (int at = first; at < std::min(total, first + perPage); ++at) {
        const QBCompetitorType& c = block->Competitors[order[static_cast<size_t>(at)]];
        const int32_t rank = ResultTime(state, c, kind) > 0 ? ResultRank(state, c, kind) : 0;
        view.Rows.push_back({rank > 0 ? DecimalText(rank) : Text(), c.Bib, c.Name, c.Team, c.CompClass, c.ClubQuota,
                             Trim(ResultText(state, c, kind))});
    }
    return view;
}
