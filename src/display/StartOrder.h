#pragma once
// Who is next out of the gate. The timing program names only the racer in
// the gate, so the order after it is the one alpine races use: the first run
// by start number, the second by the first-run result with the best thirty
// reversed (those who did not qualify stay out).

#include <vector>

#include "race/RaceDatabase.h"

constexpr int ReversedInSecondRun = 30;
constexpr int NextStartersShown = 5;

// Slots of the current gender in the start order of run.
std::vector<int> StartOrder(const RaceState& state, int run);
// Up to count racers who have not started run yet and come after the racer
// in the gate (the timing program's start gate line), or, with nobody
// there, after the last racer of the order who has started.
std::vector<int> NextStarters(const RaceState& state, int run, int count = NextStartersShown);
