#pragma once
// Number formatting shared by the display texts.

#include <cstdint>

#include "base/Text.h"

// The decimal text with a zero in front when it is shorter than two
// characters: 5 -> "05", 42 -> "42", 123 -> "123", -5 -> "-5".
Text TwoDigits(int64_t value);
