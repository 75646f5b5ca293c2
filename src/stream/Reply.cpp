#include "stream/Reply.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "stream/NumberReaders.h"

namespace {

constexpr std::ptrdiff_t MaxRestLength = 99999;
constexpr std::ptrdiff_t MaxValueLength = 999;

constexpr bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Whether the range holds c, four characters per step: every element field
// is searched end to end for a "?", so this is the parser's longest loop.
bool Contains(const char16_t* p, const char16_t* last, char16_t c)
{
    constexpr uint64_t Ones = 0x0001000100010001u;
    constexpr uint64_t Highs = 0x8000800080008000u;
    const uint64_t pattern = Ones * c;
    for (; last - p >= 4; p += 4) {
        uint64_t word;
        std::memcpy(&word, p, sizeof word);
        const uint64_t x = word ^ pattern; // a lane is 0 where the character is c
        if ((x - Ones) & ~x & Highs)
            return true;
    }
    for (; p < last; ++p) {
        if (*p == c)
            return true;
    }
    return false;
}

} // namespace

const Text& SplitReplyType::ReplyFields(int i) const
{
    static const Text empty;
    return (i >= 1 && i <= MaxReplyFields) ? Fields[static_cast<size_t>(i - 1)] : empty;
}

std::string RequestLine(int64_t sequence)
{
    return std::to_string(sequence) + "\r\n";
}

void SplitReply(const Text& line, SplitReplyType& reply)
{
    // Fields above the count are empty already, so only the ones the last
    // reply used need emptying; assign() and clear() keep each field's buffer,
    // so the next reply fills it without allocating.
    const int previousCount = std::clamp(reply.ReplyFieldCount, 0, MaxReplyFields);
    int count = 0;

    const char16_t* rest = line.data();
    const char16_t* end = rest + line.size();
    while (count < MaxReplyFields) {
        // A "|" is not a blank, so this scan never passes the next separator.
        if (std::all_of(rest, end, IsBlank))
            break;
        const char16_t* bar = std::find(rest, end, u'|');
        reply.Fields[static_cast<size_t>(count)].assign(rest, bar);
        ++count;
        if (bar == end)
            break; // the separator a last field lacks leaves nothing after it
        rest = bar + 1;
        end = rest + std::min(end - rest, MaxRestLength);
    }

    for (int i = count; i < previousCount; ++i)
        reply.Fields[static_cast<size_t>(i)].clear();
    reply.ReplyFieldCount = count;
}

void ParseElement(const Text& field, ParsedElement& element)
{
    element.ElementTag.clear();
    element.ElementIndex = 0;
    element.ElementText.clear();
    element.ElementNumber = 0;

    const char16_t* first = field.data();
    const char16_t* last = first + field.size();
    if (Contains(first, last, u'?') || !Contains(first, last, u'<'))
        return;

    while (first < last && IsBlank(*first))
        ++first;
    while (last > first && IsBlank(last[-1]))
        --last;

    // The first character stands for the "<" and is not looked at.
    const char16_t* close = std::find(first, last, u'>');
    const char16_t* tagFirst = first + 1;
    const char16_t* tagLast = close;
    if (close == last || close < tagFirst)
        tagLast = tagFirst = first;

    if (tagLast - tagFirst >= 2 && !IsDigit(*tagFirst)) {
        const char16_t* run = tagLast;
        while (run > tagFirst && IsDigit(run[-1]))
            --run;
        if (run != tagLast) {
            element.ElementIndex = TextToInt32(Text(run, tagLast));
            tagLast = run;
        }
    }
    element.ElementTag.assign(tagFirst, tagLast);

    const char16_t* valueFirst = close == last ? first : close + 1;
    const char16_t* valueLast = valueFirst + std::min(last - valueFirst, MaxValueLength);
    const char16_t* lastOpening = valueLast;
    for (const char16_t* p = valueLast; p > valueFirst;) {
        if (*--p == u'<') {
            lastOpening = p;
            break;
        }
    }
    if (lastOpening == valueLast)
        return;
    element.ElementText.assign(valueFirst, lastOpening);
    element.ElementNumber = TextToInt64(element.ElementText);
}

ParsedElement ParseElement(const Text& field)
{
    ParsedElement element;
    ParseElement(field, element);
    return element;
}
