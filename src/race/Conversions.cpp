#include "race/Conversions.h"
// placeholder: implemented with the conversions
Text PadLeft(const Text& text, int) { return text; }
Text Spaces(int) { return {}; }
Text IntToText(int64_t, int) { return {}; }
Text IntToTextOrBlank(int64_t, int) { return {}; }
Text IntToZeroPadded(int64_t, int) { return {}; }
Text FixedPointToText(int32_t, int) { return {}; }
Text CapitalizeWords(const Text& text) { return text; }
Text FormatRaceTime(int32_t, int) { return {}; }
Text UnscrambleAuditText(int, const Text&, const Text&) { return {}; }
Text ScrambleAuditText(int, const Text&, const Text&) { return {}; }
CommaListItems SplitCommaList(const Text&) { return {}; }
void StoreTimingLine(TimingLinesType&, int, const Text&) {}
