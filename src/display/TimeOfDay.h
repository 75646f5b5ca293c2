#pragma once
// A local time of day to the second, as the windows show it.

#include "base/Text.h"

struct TimeOfDay {
    int Hour = 0;
    int Minute = 0;
    int Second = 0;

    bool operator==(const TimeOfDay&) const = default;
};
// "hh:mm:ss", 24 hours.
Text TimeOfDayText(const TimeOfDay& time);
