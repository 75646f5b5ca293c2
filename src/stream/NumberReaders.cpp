#include "stream/NumberReaders.h"

#include <algorithm>
#include <cstddef>
#include <limits>

#include "base/Errors.h"

namespace {

constexpr bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

constexpr uint64_t TwoPow53 = uint64_t{1} << 53;
constexpr uint64_t TwoPow63 = uint64_t{1} << 63;
constexpr uint64_t TwoPow31 = uint64_t{1} << 31;

// Space here is U+0020 only; tabs and other blanks stay.
void TrimSpaceRange(const char16_t*& first, const char16_t*& last)
{
    while (first < last && *first == u' ')
        ++first;
    while (last > first && last[-1] == u' ')
        --last;
}

bool AllDigitsBetweenSpaces(const char16_t* first, const char16_t* last)
{
    TrimSpaceRange(first, last);
    return std::all_of(first, last, IsDigit);
}

// The digits read so far: spaces in front skipped, an optional "-", then
// digits up to the first other character.
struct DecimalReading {
    bool negative = false;
    uint64_t magnitude = 0; // exact unless huge
    bool huge = false;      // more than 19 significant digits: beyond any 64-bit value
};

DecimalReading ReadDecimal(const char16_t* p, const char16_t* last)
{
    DecimalReading reading;
    while (p < last && *p == u' ')
        ++p;
    if (p < last && *p == u'-') {
        reading.negative = true;
        ++p;
    }
    while (p < last && *p == u'0')
        ++p;
    int significant = 0;
    for (; p < last && IsDigit(*p); ++p) {
        if (++significant > 19) {
            reading.huge = true;
            break;
        }
        reading.magnitude = reading.magnitude * 10 + static_cast<uint64_t>(*p - u'0');
    }
    return reading;
}

bool BeyondInt64Magnitude(const DecimalReading& reading)
{
    return reading.huge || reading.magnitude > TwoPow63;
}

} // namespace

Text TrimSpaces(const Text& text)
{
    const char16_t* first = text.data();
    const char16_t* last = first + text.size();
    TrimSpaceRange(first, last);
    return Text(first, last);
}

bool IsAllDigits(const Text& text)
{
    return AllDigitsBetweenSpaces(text.data(), text.data() + text.size());
}

int32_t TextToInt32(std::u16string_view text)
{
    const char16_t* first = text.data();
    const char16_t* last = first + text.size();
    while (first < last && IsBlank(*first))
        ++first;
    while (last > first && IsBlank(last[-1]))
        --last;
    const auto length = last - first;

    const bool plain = length <= 9 && AllDigitsBetweenSpaces(first, last);
    const bool minus = !plain && length >= 2 && *first == u'-'
        && AllDigitsBetweenSpaces(first + 1, first + 1 + std::min<ptrdiff_t>(length - 1, 99));
    if (!plain && !minus)
        return 0;

    const DecimalReading reading = ReadDecimal(first, last);
    if (!reading.negative)
        return static_cast<int32_t>(reading.magnitude); // at most nine digits
    if (BeyondInt64Magnitude(reading))
        throw InvalidFloatError();
    if (reading.magnitude > TwoPow31)
        throw RangeCheckError();
    return static_cast<int32_t>(-static_cast<int64_t>(reading.magnitude));
}

int64_t TextToInt64(std::u16string_view text)
{
    // Nearly every number received: a few digits and nothing else. Up to 15
    // digits the value is exact, with none of the checks below to make.
    if (!text.empty() && text.size() <= 15) {
        uint64_t value = 0;
        bool digits = true;
        for (const char16_t c : text) {
            const auto digit = static_cast<uint32_t>(c) - u'0';
            if (digit > 9) {
                digits = false;
                break;
            }
            value = value * 10 + digit;
        }
        if (digits)
            return static_cast<int64_t>(value);
    }

    const char16_t* first = text.data();
    const char16_t* last = first + text.size();
    const auto length = last - first;

    const bool plain = length <= 18 && AllDigitsBetweenSpaces(first, last);
    const bool minus = !plain && length >= 2 && *first == u'-'
        && AllDigitsBetweenSpaces(first + 1, first + 1 + std::min<ptrdiff_t>(length - 1, 99));
    if (!plain && !minus)
        return 0;

    const DecimalReading reading = ReadDecimal(first, last);
    // Only the "-" form can get here with more digits than 64 bits hold.
    if (BeyondInt64Magnitude(reading))
        return 0;
    uint64_t magnitude = reading.magnitude;
    if (magnitude > TwoPow53) {
        // The digits go through a double: above 2^53 the nearest double wins
        // (ties to even, as the conversion of the exact integer rounds).
        const double rounded = static_cast<double>(magnitude);
        if (rounded >= 9223372036854775808.0)
            return reading.negative ? std::numeric_limits<int64_t>::min() : 0;
        magnitude = static_cast<uint64_t>(rounded);
    }
    const auto value = static_cast<int64_t>(magnitude);
    return reading.negative ? -value : value;
}

int32_t CheckedInt32(int64_t value)
{
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        throw RangeCheckError();
    return static_cast<int32_t>(value);
}
