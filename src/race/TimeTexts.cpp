#include "race/TimeTexts.h"

#include <algorithm>
#include <cstdlib>

#include "base/NumberFormat.h"
#include "race/Conversions.h"

Text FormatRaceTime(int32_t ms, int width)
{
    Text result;
    AssignRaceTime(ms, width, result);
    return result;
}

void AssignRaceTime(int32_t ms, int width, Text& text)
{
    text.clear();
    if (ms == 0)
        return;
    const int64_t total = std::llabs(static_cast<int64_t>(ms));
    const auto h = static_cast<int>(total / 3600000);
    const auto m = static_cast<int>(total / 60000 % 60);
    const auto s = static_cast<int>(total / 1000 % 60);
    const auto t = static_cast<int>(total % 1000);

    // Every time is eleven characters before a sign: "hh:mm:ss.cc",
    // "   mm:ss.cc" or "      ss.cc", the leading digit of each part a blank
    // when it is 0. Built in place, as the boards show many on every rebuild.
    char16_t chars[12];
    const auto digit = [](int value) { return static_cast<char16_t>(u'0' + value); };
    const auto spacedPair = [&](char16_t* at, int value) { // IntToText(value, 2) for 0..99
        at[0] = value >= 10 ? digit(value / 10) : u' ';
        at[1] = digit(value % 10);
    };
    const auto zeroPair = [&](char16_t* at, int value) { // IntToZeroPadded(value, 2) for 0..99
        at[0] = digit(value / 10);
        at[1] = digit(value % 10);
    };
    std::fill(chars, chars + 6, u' ');
    if (h > 0) {
        // Over 99 hours, the first two digits, as IntToText cuts them.
        int shown = h;
        while (shown >= 100)
            shown /= 10;
        spacedPair(chars, shown);
        chars[2] = u':';
        zeroPair(chars + 3, m);
        chars[5] = u':';
        zeroPair(chars + 6, s);
    } else if (m > 0) {
        spacedPair(chars + 3, m);
        chars[5] = u':';
        zeroPair(chars + 6, s);
    } else {
        spacedPair(chars + 6, s);
    }
    chars[8] = u'.';
    zeroPair(chars + 9, t / 10);
    size_t length = 11;
    const char16_t* begin = chars;

    // Not expected from the callers; shown as the time with a minus sign
    // directly before its first digit.
    if (ms < 0) {
        const auto firstDigit = static_cast<size_t>(std::find_if(chars, chars + length, [](char16_t c) { return c != u' '; }) - chars);
        if (firstDigit > 0) {
            chars[firstDigit - 1] = u'-';
        } else {
            std::copy_backward(chars, chars + length, chars + length + 1);
            chars[0] = u'-';
            ++length;
        }
    }

    const auto size = static_cast<int64_t>(length);
    if (size < width) {
        text.assign(static_cast<size_t>(width - size), u' ');
        text.append(begin, length);
    } else if (size > width) {
        if (width > 0)
            text.assign(begin + (size - width), static_cast<size_t>(width));
    } else {
        text.assign(begin, length);
    }
}

Text TimeOfDayText(const TimeOfDay& time)
{
    // Every field is exactly two characters, whatever the value.
    const auto field = [](int value) { return Copy(TwoDigits(value), 1, 2); };
    return field(time.Hour) + u":" + field(time.Minute) + u":" + field(time.Second);
}

Text FormatDifference(int32_t ms)
{
    const int64_t hundredths = std::llabs(static_cast<int64_t>(ms)) / 10;
    const int64_t seconds = hundredths / 100;
    Text text = ms < 0 ? u"-" : u"+";
    if (seconds >= 60)
        text += DecimalText(seconds / 60) + u":" + TwoDigits(seconds % 60);
    else
        text += DecimalText(seconds);
    return text + u"." + TwoDigits(hundredths % 100);
}

Text FormatAnnouncerTime(int32_t ms)
{
    return Trim(FormatRaceTime(ms, 8));
}

Text RunningTimeText(int32_t ms, const Text& word)
{
    const int32_t tenths = ms / 100;
    const int32_t seconds = tenths / 10;
    Text text = word + u" ";
    if (seconds >= 60) {
        text += DecimalText(seconds / 60) + u":";
        const int32_t s = seconds % 60;
        text += (s < 10 ? u"0" : u"") + DecimalText(s);
    } else {
        text += DecimalText(seconds);
    }
    return text + u"." + DecimalText(tenths % 10);
}
