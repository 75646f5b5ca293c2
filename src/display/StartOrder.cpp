/*
 * Sorts the slots of the racers who may start a run, then walks that list from the gate to find
 * who comes next. NextStarters relies on StartOrder for its checks too: an empty order covers a
 * missing block and a run other than 1 or 2.
 */
#include "display/StartOrder.h"

#include <algorithm>

#include "display/CompetitorList.h"
#include "race/ResultRules.h"

namespace {

// A racer with a status but no start time counts as started and is passed over.
bool NotStarted(const TimeType& run)
{
    return run.MicroStart == 0 && run.Status == 0;
}

} // namespace

std::vector<int> StartOrder(const RaceState& state, int run)
{
    std::vector<int> order;
    const SexType* block = state.CurrentSexData();
    if (!block || (run != 1 && run != 2))
        return order;
    const int count = std::clamp<int>(block->CompetitorCount, 0, MaxCompetitorsPerSex);
    for (int slot = 1; slot <= count; ++slot) {
        const QBCompetitorType& c = block->Competitors[slot];
        if (c.Bib.empty())
            continue;
        if (run == 2 && (ResultTime(state, c, 1) == 0 || c.Time[2].Status == 5))
            continue;
        order.push_back(slot);
    }
    const auto& competitors = block->Competitors;
    if (run == 1) {
        // Indexed by slot, hence the extra element for the unused 0; each key is made once, not
        // per comparison.
        std::vector<Text> keys(static_cast<size_t>(count) + 1);
        for (const int slot : order)
            keys[static_cast<size_t>(slot)] = NumberTextSortKey(competitors[slot].StartNumber);
        std::stable_sort(order.begin(), order.end(),
                         [&keys](int a, int b) { return keys[static_cast<size_t>(a)] < keys[static_cast<size_t>(b)]; });
        return order;
    }
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return ResultTime(state, competitors[a], 1) < ResultTime(state, competitors[b], 1);
    });
    // With 40 racers the 30th fastest starts first, the fastest 30th, and the 31st stays 31st;
    // with 12 the whole list is reversed.
    const auto reversed = std::min<size_t>(ReversedInSecondRun, order.size());
    std::reverse(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(reversed));
    return order;
}

std::vector<int> NextStarters(const RaceState& state, int run, int count)
{
    std::vector<int> next;
    const std::vector<int> order = StartOrder(state, run);
    if (order.empty())
        return next;
    const SexType& block = *state.CurrentSexData();
    const BibSearchResult gate = FindCompetitorByBib(state, state.TimingLines[1].Items[1]);
    auto from = order.begin();
    if (const auto at = gate.Found ? std::find(order.begin(), order.end(), gate.Index) : order.end(); at != order.end()) {
        from = at + 1;
    } else {
        const auto started = std::find_if(order.rbegin(), order.rend(),
                                          [&](int slot) { return !NotStarted(block.Competitors[slot].Time[run]); });
        // base() points just past the last starter, or to the beginning when nobody has started.
        from = started.base();
    }
    for (auto it = from; it != order.end() && static_cast<int>(next.size()) < count; ++it)
        if (NotStarted(block.Competitors[*it].Time[run]))
            next.push_back(*it);
    return next;
}
