/*
 * Picks out of a finished SplitAnalysis what the split pictures need, relying on the ranks already
 * in it. The leader is simply the first of the top finishers. The row pointers handed out point
 * into analysis.Rows, so they are good only until that analysis is filled again or destroyed.
 */
#include "display/SplitCharts.h"

#include <algorithm>

#include "race/TimeTexts.h"

namespace {

const SplitMark& FinishOf(const SplitAnalysis& analysis, const SplitRow& row)
{
    return row.Points[static_cast<size_t>(analysis.Points() - 1)];
}

} // namespace

const SplitRow* RunLeader(const SplitAnalysis& analysis)
{
    const std::vector<const SplitRow*> top = TopFinishers(analysis, 1);
    return top.empty() ? nullptr : top.front();
}

std::vector<std::optional<int32_t>> GapAlongCourse(const SplitAnalysis& analysis, const SplitRow& racer,
                                                   const SplitRow& reference)
{
    std::vector<std::optional<int32_t>> gaps;
    for (size_t p = 0; p < static_cast<size_t>(analysis.Points()); ++p) {
        const int32_t mine = racer.Points[p].Time;
        const int32_t theirs = reference.Points[p].Time;
        // One entry is added per point even when a time is missing, so the index stays the point
        // number. A gap of 0 means level, which is why a missing one is nullopt.
        gaps.push_back(mine > 0 && theirs > 0 ? std::optional<int32_t>(mine - theirs) : std::nullopt);
    }
    return gaps;
}

std::vector<const SplitRow*> TopFinishers(const SplitAnalysis& analysis, int count)
{
    std::vector<const SplitRow*> top;
    for (const SplitRow& row : analysis.Rows)
        if (FinishOf(analysis, row).Rank > 0)
            top.push_back(&row);
    // RunLeader depends on this sort being stable: on a tie for first, the row stored first must
    // come out in front.
    std::stable_sort(top.begin(), top.end(), [&analysis](const SplitRow* a, const SplitRow* b) {
        return FinishOf(analysis, *a).Rank < FinishOf(analysis, *b).Rank;
    });
    // A negative count gives an empty list.
    if (static_cast<int>(top.size()) > count)
        top.resize(static_cast<size_t>(std::max(count, 0)));
    return top;
}

Text SplitMarkText(const SplitMark& mark)
{
    if (mark.Time <= 0)
        return {};
    Text text = FormatAnnouncerTime(mark.Time);
    if (mark.Rank > 0)
        text += u" (" + DecimalText(mark.Rank) + u")";
    return text;
}
