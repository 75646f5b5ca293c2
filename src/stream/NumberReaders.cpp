#include "stream/NumberReaders.h"
// placeholder: implemented with the wire format
Text TrimSpaces(const Text& text) { return text; }
bool IsAllDigits(const Text&) { return false; }
int32_t TextToInt32(const Text&) { return 0; }
int64_t TextToInt64(const Text&) { return 0; }
int32_t CheckedInt32(int64_t value) { return static_cast<int32_t>(value); }
