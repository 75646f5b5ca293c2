#pragma once
// What the split pictures draw: the gap of one racer to another along the
// course, point by point, and the sector ranks of the run's top ten.

#include <optional>
#include <vector>

#include "display/SplitAnalysis.h"

// The run's leader: first at the finish, the one stored first on a tie;
// nullptr before anyone finished.
const SplitRow* RunLeader(const SplitAnalysis& analysis);

// At each point of the run (the intermediates, then the finish), racer's
// time there minus reference's, ms: positive when behind. None where
// either has no time there.
std::vector<std::optional<int32_t>> GapAlongCourse(const SplitAnalysis& analysis, const SplitRow& racer,
                                                   const SplitRow& reference);

constexpr int HeatMapRacers = 10;
// The best ten at the finish in rank order (ties in storage order).
std::vector<const SplitRow*> TopFinishers(const SplitAnalysis& analysis, int count = HeatMapRacers);

// A time and its rank as the split table shows them: "20.00 (3)"; empty without a time.
Text SplitMarkText(const SplitMark& mark);
