#pragma once
// Every text of a time the program shows: race times at the grids' widths,
// gaps, the speaker's times, running times and the time of day.

#include <cstdint>

#include "base/Text.h"

// A race time in ms right-aligned at width: "hh:mm:ss.cc", "mm:ss.cc" or
// "ss.cc" with the leading zero of each part a blank; empty for 0.
Text FormatRaceTime(int32_t ms, int width);
// FormatRaceTime into text, its buffer reused.
void AssignRaceTime(int32_t ms, int width, Text& text);

// A gap as the speaker reads it: sign, then seconds and hundredths, with
// minutes from 60 seconds on: "+0.43", "-0.12", "+0.00", "+1:02.30".
Text FormatDifference(int32_t ms);
// A time without the padding of the grids: "58.12", "1:02.34"; empty for 0.
Text FormatAnnouncerTime(int32_t ms);

// "running time 1:02.3": minutes from 60 s on, tenths. The word comes
// from the caller, in its language.
Text RunningTimeText(int32_t ms, const Text& word = u"running time");

// A local time of day to the second, as the windows show it.
struct TimeOfDay {
    int Hour = 0;
    int Minute = 0;
    int Second = 0;

    bool operator==(const TimeOfDay&) const = default;
};
// "hh:mm:ss", 24 hours.
Text TimeOfDayText(const TimeOfDay& time);
