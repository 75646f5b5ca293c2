/*
 * Checks a sequence number by round trip: the value read is written out again and compared with
 * the field's own digits, so a number that was rounded or not read shows as a difference.
 */
#include "stream/SequenceNumber.h"

#include <string>

#include "stream/NumberReaders.h"

namespace {
// Enough of the number to recognise it; a line may hold thousands of digits.
constexpr size_t ShownDigits = 30;
} // namespace

int64_t ReplySequence(const Text& field)
{
    const int64_t value = TextToInt64(field);
    const Text digits = TrimSpaces(field);
    if (digits.empty() || !IsAllDigits(digits))
        return value;
    // Leading zeros would spoil the comparison: "007" becomes "7", and a field of zeros alone,
    // where nothing is found, becomes "0".
    const size_t significant = digits.find_first_not_of(u'0');
    const std::string exact =
        significant == Text::npos ? std::string("0") : TextToUtf8(digits.substr(significant));
    if (exact == std::to_string(value))
        return value;
    const std::string shown = exact.size() > ShownDigits ? exact.substr(0, ShownDigits) + "..." : exact;
    throw UnfollowableSequenceError("Sequence number " + shown + " is too large to follow.");
}
