#pragma once
// The one line above a board window's grid: race name, gender, the run in
// progress and the clock, so a screen seen from across the finish area says
// what it shows.

#include "display/RaceInformation.h"
#include "race/TimeTexts.h"
#include "race/RaceDatabase.h"

// 1, or 2 once any competitor of the current gender has a second-run start
// or status in a two-run race.
int RunInProgress(const RaceState& state);

// "Race name · Men · Run 1"; parts the race does not have yet are left out.
// The clock stands beside it ("14:03:22", TimeOfDayText). The localised
// words come from the caller; the gender is the status line's word.
Text BoardTitleText(const RaceState& state, const Text& runWord = u"Run",
                    const RaceSummaryWords& words = EnglishRaceSummaryWords());
