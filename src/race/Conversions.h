#pragma once
// Fixed-width texts for the grids, amounts in hundredths, audit texts and
// the comma lists of the course status. Time texts: race/TimeTexts.h.

#include <array>
#include <cstdint>

#include "race/RaceTypes.h"
#include "base/Text.h"

Text PadLeft(const Text& text, int width);
// PadLeft in place, the text's buffer reused.
void PadLeftInPlace(Text& text, int width);
Text Spaces(int count);
Text IntToText(int64_t value, int width);
Text IntToTextOrBlank(int64_t value, int width);
Text IntToZeroPadded(int64_t value, int width);
Text FixedPointToText(int32_t value, int decimals);
Text CapitalizeWords(const Text& text);

// Decodes the hexadecimal audit text of element n (1..20) and unscrambles it
// with key (20 characters). Throws ConvertError for a pair that is not hex
// (only 0-9, a-f and A-F are digits). A key of any other length is not the
// timing program's: DefaultAuditKey is used instead.
Text UnscrambleAuditText(int n, std::u16string_view hex, const Text& key);
// The same into result, reusing its buffer; on an error result is left alone.
void UnscrambleAuditText(int n, std::u16string_view hex, const Text& key, Text& result);
// The reverse: what the timing program sends for text as audit element n.
// Throws RangeCheckError for a character that does not scramble to one byte.
Text ScrambleAuditText(int n, const Text& text, const Text& key);

struct CommaListItems {
    std::array<Text, 5> Items;
    int Count = 0;
};
CommaListItems SplitCommaList(std::u16string_view text);

void StoreTimingLine(TimingLinesType& lines, int n, std::u16string_view text);
