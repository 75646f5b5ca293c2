#pragma once
// Whether a racer's turn in a run has passed. The timing program sends run
// status 0 both for "did not start" and for "nothing known yet", so a 0
// reads "DNS" only once the data show the turn has gone by: who has started
// in the run, the start numbers, and the course message's start gate and
// on-course lines (which describe the current gender's run under way).

#include <array>
#include <cstdint>
#include <vector>

#include "race/RaceDatabase.h"

// What the field shows about the progress of each run of the current
// gender, read in one pass; then asked of any competitor.
struct RunTurns {
    struct Run {
        bool Begun = false; // someone has a start or a status in it
        bool Over = false;  // begun, and no one left in the start gate or on course
        // The highest start number that has started or stands in the gate,
        // in a run started in start-number order (the first); -1 for none.
        int64_t ReachedStartNumber = -1;
    };
    std::array<Run, 3> Runs{}; // [1] and [2]
    std::vector<Text> AtStartOrOnCourse; // bibs on the gate and on-course lines
};

RunTurns ReadRunTurns(const RaceState& state);

// A run status of 0 means "did not start" only when this is true.
bool TurnHasPassed(const RunTurns& turns, const QBCompetitorType& competitor, int run);
