#include "stream/Reply.h"

#include <algorithm>
#include <cstddef>

#include "stream/NumberReaders.h"

namespace {

constexpr std::ptrdiff_t MaxRestLength = 99999;
constexpr std::ptrdiff_t MaxValueLength = 999;

constexpr bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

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
    // clear() keeps each field's buffer, so the next reply fills it without allocating.
    for (Text& field : reply.Fields) {
        if (!field.empty())
            field.clear();
    }
    reply.ReplyFieldCount = 0;

    const char16_t* rest = line.data();
    const char16_t* end = rest + line.size();
    while (reply.ReplyFieldCount < MaxReplyFields) {
        // A "|" is not a blank, so this scan never passes the next separator.
        if (std::all_of(rest, end, IsBlank))
            break;
        const char16_t* bar = std::find(rest, end, u'|');
        reply.Fields[static_cast<size_t>(reply.ReplyFieldCount)].assign(rest, bar);
        ++reply.ReplyFieldCount;
        if (bar == end)
            break; // the separator a last field lacks leaves nothing after it
        rest = bar + 1;
        end = rest + std::min(end - rest, MaxRestLength);
    }
}

void ParseElement(const Text& field, ParsedElement& element)
{
    element.ElementTag.clear();
    element.ElementIndex = 0;
    element.ElementText.clear();
    element.ElementNumber = 0;

    const char16_t* first = field.data();
    const char16_t* last = first + field.size();
    bool hasOpening = false;
    for (const char16_t* p = first; p < last; ++p) {
        if (*p == u'?')
            return;
        if (*p == u'<')
            hasOpening = true;
    }
    if (!hasOpening)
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
