#pragma once
// The number readers the whole program uses on received and typed text.

#include <cstdint>
#include <string_view>

#include "base/Text.h"

// The text without leading and trailing spaces (U+0020 only).
Text TrimSpaces(const Text& text);

// True when, after TrimSpaces, every character is 0-9 (the empty text too).
bool IsAllDigits(const Text& text);

// 32-bit reading; 0 for text that is not a number in the accepted form.
// Throws RangeCheckError for "-digits" below the 32-bit range and
// InvalidFloatError below the 64-bit range.
int32_t TextToInt32(std::u16string_view text);

// 64-bit reading; 0 for text that is not a number in the accepted form.
int64_t TextToInt64(std::u16string_view text);

// A 64-bit value stored into a 32-bit field: throws RangeCheckError when it does not fit.
int32_t CheckedInt32(int64_t value);
