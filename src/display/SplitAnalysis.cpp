/*
 * Turns the stored instants of one run into point, sector and trap times and ranks every column of
 * them. AnalyseSplits clears the caller's object, adds a row for each competitor with something to
 * show, and ranks only when all rows are in, because a rank and a gap depend on everyone else. The
 * theoretical best comes last, as it adds up the sector bests that ranking produced. In all these
 * figures 0 stands for "no time".
 */
#include "display/SplitAnalysis.h"

#include <algorithm>
#include <limits>

#include "display/Announcer.h"
#include "race/ResultRules.h"

namespace {

// Statuses 1, 2 and 4 give a row even without a start instant; with another status, the start
// instant decides.
bool AnalysedRun(const TimeType& run)
{
    return run.MicroStart != 0 || run.Status == 1 || run.Status == 2 || run.Status == 4;
}

// A difference of two instants cut to hundredths, 0 when either is missing
// or they are out of order.
int32_t CutDifference(int64_t from, int64_t to)
{
    if (from == 0 || to == 0)
        return 0;
    int64_t elapsed = 0;
    // The instants are raw 64-bit values, so even their difference is checked for overflow; a
    // failed subtraction counts as no time.
    if (__builtin_sub_overflow(to, from, &elapsed) || elapsed <= 0)
        return 0;
    // Instants are in microseconds: 1239999 / 10000 = 123 hundredths, times 10 = 1230 ms. Anything
    // under 10000 microseconds becomes 0 and so counts as missing.
    const int64_t ms = elapsed / 10000 * 10;
    return ms <= std::numeric_limits<int32_t>::max() ? static_cast<int32_t>(ms) : 0;
}

// Ranks one column: mark(row) is the row's mark in it, counted(row) whether
// it takes part. Returns the best, 0 when nobody counts.
template <typename Mark, typename Counted>
int32_t RankColumn(std::vector<SplitRow>& rows, std::vector<int32_t>& scratch, Mark mark, Counted counted)
{
    // scratch is shared by all columns to save allocations, so it has to be emptied first.
    scratch.clear();
    for (SplitRow& row : rows) {
        const SplitMark& m = mark(row);
        if (m.Time > 0 && counted(row))
            scratch.push_back(m.Time);
    }
    if (scratch.empty())
        return 0;
    std::sort(scratch.begin(), scratch.end());
    const int32_t best = scratch.front();
    for (SplitRow& row : rows) {
        SplitMark& m = mark(row);
        if (m.Time > 0 && counted(row)) {
            // lower_bound finds the first equal time, so ties share a rank: 30000, 31000, 31000,
            // 32000 get ranks 1, 2, 2, 4 and gaps 0, 1000, 1000, 2000. Rows that do not count keep
            // the rank 0 they were created with.
            m.Rank = static_cast<int32_t>(std::lower_bound(scratch.begin(), scratch.end(), m.Time) - scratch.begin()) + 1;
            m.Gap = m.Time - best;
        }
    }
    return best;
}

} // namespace

const SplitRow* SplitAnalysis::RowOf(int32_t compID) const
{
    for (const SplitRow& row : Rows)
        if (row.CompID == compID)
            return &row;
    return nullptr;
}

void AnalyseSplits(const RaceState& state, int run, SplitAnalysis& analysis)
{
    // Everything is reset before the early return, so a reused object cannot show figures of an
    // earlier run. Rows is cleared rather than replaced, which keeps its memory.
    analysis.Run = 0;
    analysis.Intervals = 0;
    analysis.Traps = 0;
    analysis.Rows.clear();
    analysis.BestPoint.fill(0);
    analysis.BestSector.fill(0);
    analysis.BestTrap.fill(0);
    analysis.TheoreticalBest = 0;
    const SexType* block = state.CurrentSexData();
    if (!block || (run != 1 && run != 2))
        return;
    analysis.Run = run;
    // Capped at 6 so that the finish still fits in the arrays of 7: a stored 9 gives 6
    // intermediates and 7 points.
    analysis.Intervals = std::clamp<int>(block->NonComp.Header.NumIntervals, 0, MaxSplitPoints - 1);
    const int points = analysis.Points();
    const int count = std::clamp<int>(block->CompetitorCount, 0, MaxCompetitorsPerSex);

    for (int slot = 1; slot <= count; ++slot) {
        const QBCompetitorType& c = block->Competitors[slot];
        const TimeType& time = c.Time[run];
        if (!AnalysedRun(time))
            continue;
        SplitRow& row = analysis.Rows.emplace_back();
        row.Slot = slot;
        row.CompID = c.CompID;
        row.Status = time.Status;
        for (int p = 0; p + 1 < points; ++p)
            row.Points[static_cast<size_t>(p)].Time = IntermediateTime(time, p + 1);
        row.Points[static_cast<size_t>(points - 1)].Time = ResultTime(state, c, run);
        // A missing point blanks the sectors on both sides of it: points 20000, 45000, 0, 90000
        // give sectors 20000, 25000, 0, 0. A point no later than the one before it gives 0 as
        // well.
        int32_t before = 0; // the start
        for (int p = 0; p < points; ++p) {
            const int32_t at = row.Points[static_cast<size_t>(p)].Time;
            const bool ends = at > 0 && (p == 0 || before > 0);
            row.Sectors[static_cast<size_t>(p)].Time = ends && at > before ? at - before : 0;
            before = at;
        }
        // Traps count from 1 in the stored run and from 0 in the row. If only trap 3 has a time,
        // Traps is still 3 and the first two columns stay empty.
        for (int t = 1; t <= MaxSpeedTraps; ++t) {
            const int32_t trap = CutDifference(time.MicroStartOfSpeed[t], time.MicroEndOfSpeed[t]);
            row.Traps[static_cast<size_t>(t - 1)].Time = trap;
            if (trap > 0)
                analysis.Traps = std::max(analysis.Traps, t);
        }
    }

    std::vector<int32_t> scratch;
    scratch.reserve(analysis.Rows.size());
    // A disqualified row keeps its times for display but gets no rank and cannot set a best.
    const auto notDisqualified = [](const SplitRow& row) { return row.Status != 4; };
    for (size_t p = 0; p < static_cast<size_t>(points); ++p) {
        analysis.BestPoint[p] = RankColumn(analysis.Rows, scratch, [p](SplitRow& r) -> SplitMark& { return r.Points[p]; }, notDisqualified);
        analysis.BestSector[p] = RankColumn(analysis.Rows, scratch, [p](SplitRow& r) -> SplitMark& { return r.Sectors[p]; }, notDisqualified);
    }
    for (size_t t = 0; t < static_cast<size_t>(analysis.Traps); ++t)
        analysis.BestTrap[t] = RankColumn(analysis.Rows, scratch, [t](SplitRow& r) -> SplitMark& { return r.Traps[t]; }, notDisqualified);

    // Summed in 64 bits and capped at the end, since several large sectors can exceed an int32_t.
    // One sector without a best leaves the result at 0, because a partial sum would pass for a
    // very fast run.
    int64_t theoretical = 0;
    for (size_t p = 0; p < static_cast<size_t>(points); ++p) {
        if (analysis.BestSector[p] == 0)
            return;
        theoretical += analysis.BestSector[p];
    }
    analysis.TheoreticalBest = static_cast<int32_t>(std::min<int64_t>(theoretical, std::numeric_limits<int32_t>::max()));
}

SplitAnalysis AnalyseSplits(const RaceState& state, int run)
{
    SplitAnalysis analysis;
    AnalyseSplits(state, run, analysis);
    return analysis;
}
