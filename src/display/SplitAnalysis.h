#pragma once
// Where a run was won: each racer's time at every intermediate and at the
// finish, the sector times between them, the rank and the gap to the best at
// each, the speed-trap times and the theoretical best run.
//
// Times are cut to hundredths like every run time. A sector is the
// difference of the two times shown at its ends, so a racer's sectors add up
// to the times on the same row. Ranks are competition ranks (50.00, 50.00,
// 51.00 rank 1, 1, 3). A disqualified run counts nowhere, since a missed gate
// can make it look fast; the finish counts only finished runs, as the result
// rules do; a split counts everyone who reached it, on course or out.

#include <array>
#include <cstdint>
#include <vector>

#include "race/RaceDatabase.h"

constexpr int MaxSplitPoints = 7; // six intermediates and the finish
constexpr int MaxSpeedTraps = 3;

struct SplitMark {
    int32_t Time = 0; // ms; 0: not reached, or not counted
    int32_t Rank = 0; // 0: no rank
    int32_t Gap = 0;  // to the best of the column, ms; only with a rank
    bool operator==(const SplitMark&) const = default;
};

struct SplitRow {
    int Slot = 0; // of the current gender when analysed
    int32_t CompID = 0;
    int32_t Status = 0;                           // of the run
    std::array<SplitMark, MaxSplitPoints> Points; // [0 .. Points - 1]; the last is the finish
    std::array<SplitMark, MaxSplitPoints> Sectors; // [k]: from point k - 1 (the start for 0) to point k
    std::array<SplitMark, MaxSpeedTraps> Traps;   // exit − entry
};

struct SplitAnalysis {
    int Run = 0;       // 0: nothing analysed (no gender chosen)
    int Intervals = 0; // intermediates, the header's NumIntervals within 0..6
    int Traps = 0;     // speed traps, the highest that anyone has a time for
    // Points and sectors of a row: Intervals + 1.
    int Points() const { return Intervals + 1; }
    // Every competitor of the current gender who started the run or has a
    // status in it, in storage order.
    std::vector<SplitRow> Rows;
    // The best of each column, 0 where nobody counts.
    std::array<int32_t, MaxSplitPoints> BestPoint{};
    std::array<int32_t, MaxSplitPoints> BestSector{};
    std::array<int32_t, MaxSpeedTraps> BestTrap{};
    // The sum of the best sectors; 0 until every sector has a best.
    int32_t TheoreticalBest = 0;

    // The row of a competitor, nullptr when it has none.
    const SplitRow* RowOf(int32_t compID) const;
};

// The analysis of run (1 or 2) of the current gender, into analysis so a
// refresh reuses its buffers.
void AnalyseSplits(const RaceState& state, int run, SplitAnalysis& analysis);
SplitAnalysis AnalyseSplits(const RaceState& state, int run);
