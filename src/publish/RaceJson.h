#pragma once
// The race as a results board shows it, as JSON for the venue page and for
// anyone who builds on it (docs/publish-json.md). Built from the same display
// logic as the desktop windows, so both always read the same. Only what a
// public board shows leaves here: no points, fees, notes, audit lines, raw
// replies or names of this computer and its user.

#include <nlohmann/json.hpp>

#include "display/Announcer.h"
#include "display/CourseBoard.h"
#include "display/LinkStatus.h"
#include "race/RaceDatabase.h"

// The format's version, raised when a field changes meaning.
constexpr int PublishFormatVersion = 1;

// "men" for gender 1, "ladies" for 2, empty otherwise.
const char* GenderKey(int sex);

// The whole race: both genders' competitors with results, ranks and gaps,
// their leaders (the board's for the gender on show), the course of the
// gender on show as the board shows it (start gate, on course with splits,
// finished, DNF), its last finisher and the link to the timing program.
nlohmann::json RaceSnapshot(const RaceState& state, const CourseBoard& board, const AnnouncerScreen& course,
                            const LinkStatus& link);

// Text as JSON text (UTF-8); never throws for odd characters.
std::string JsonText(const nlohmann::json& value);
