#include "stream/Reply.h"

#include <algorithm>
#include <bit>
#include <cstddef>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

#include "stream/NumberReaders.h"

namespace {

constexpr std::ptrdiff_t MaxRestLength = 99999;
constexpr std::ptrdiff_t MaxValueLength = 999;

constexpr bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The scans below look at every character of every reply, so they take
// eight characters per step where the processor has SSE2 (every x86-64 one).
#if defined(__SSE2__) || defined(_M_X64)
#define GLIDEPANE_WIDE_SCAN 1
constexpr std::ptrdiff_t Step = 8;
__m128i Load(const char16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
__m128i Repeat(char16_t c) { return _mm_set1_epi16(static_cast<short>(c)); }
// Two bits per character that equals the pattern's, from the lowest.
unsigned Matches(__m128i chunk, __m128i pattern)
{
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(chunk, pattern)));
}
#endif

// The first c in the range, or last.
const char16_t* FindChar(const char16_t* p, const char16_t* last, char16_t c)
{
#ifdef GLIDEPANE_WIDE_SCAN
    const __m128i pattern = Repeat(c);
    for (; last - p >= Step; p += Step) {
        if (const unsigned found = Matches(Load(p), pattern))
            return p + std::countr_zero(found) / 2;
    }
#endif
    return std::find(p, last, c);
}

// The last c in the range, or last when there is none.
const char16_t* FindLastChar(const char16_t* first, const char16_t* last, char16_t c)
{
    const char16_t* p = last;
#ifdef GLIDEPANE_WIDE_SCAN
    const __m128i pattern = Repeat(c);
    for (; p - first >= Step; p -= Step) {
        if (const unsigned found = Matches(Load(p - Step), pattern))
            return p - Step + (31 - std::countl_zero(found)) / 2;
    }
#endif
    while (p > first) {
        if (*--p == c)
            return p;
    }
    return last;
}

// What a field holds of the two characters that decide whether it is an
// element: any "?" rejects it, and without a "<" there is none.
struct Markers {
    bool question = false;
    bool opening = false;
};

Markers FindMarkers(const char16_t* p, const char16_t* last)
{
    Markers found;
#ifdef GLIDEPANE_WIDE_SCAN
    const __m128i questions = Repeat(u'?');
    const __m128i openings = Repeat(u'<');
    unsigned opening = 0;
    for (; last - p >= Step; p += Step) {
        const __m128i chunk = Load(p);
        if (Matches(chunk, questions)) {
            found.question = true;
            return found;
        }
        opening |= Matches(chunk, openings);
    }
    found.opening = opening != 0;
#endif
    for (; p < last; ++p) {
        if (*p == u'?') {
            found.question = true;
            return found;
        }
        found.opening = found.opening || *p == u'<';
    }
    return found;
}

} // namespace

const Text& SplitReplyType::ReplyFields(int i) const
{
    static const Text empty;
    if (i < 1 || i > ReplyFieldCount || i > MaxReplyFields)
        return empty;
    const auto at = static_cast<size_t>(i - 1);
    if (textStamps_[at] != stamp_) {
        texts_[at].assign(fields_[at]);
        textStamps_[at] = stamp_;
    }
    return texts_[at];
}

std::string RequestLine(int64_t sequence)
{
    return std::to_string(sequence) + "\r\n";
}

void SplitReply(const Text& line, SplitReplyType& reply)
{
    // assign() keeps the copy's buffer, so the next reply fills it without allocating.
    reply.line_.assign(line);
    // A new stamp leaves every text ReplyFields made out of date; after
    // 2^32 - 1 splits the stamps start again from clean.
    if (++reply.stamp_ == 0) {
        reply.textStamps_.fill(0);
        reply.stamp_ = 1;
    }
    int count = 0;

    const char16_t* rest = reply.line_.data();
    const char16_t* end = rest + reply.line_.size();
    while (count < MaxReplyFields) {
        // A "|" is not a blank, so this scan never passes the next separator.
        if (std::all_of(rest, end, IsBlank))
            break;
        const char16_t* bar = FindChar(rest, end, u'|');
        reply.fields_[static_cast<size_t>(count)] = std::u16string_view(rest, static_cast<size_t>(bar - rest));
        ++count;
        if (bar == end)
            break; // the separator a last field lacks leaves nothing after it
        rest = bar + 1;
        end = rest + std::min(end - rest, MaxRestLength);
    }
    reply.ReplyFieldCount = count;
}

int64_t ParsedElement::ElementNumber() const
{
    return TextToInt64(ElementText);
}

void ParseElement(std::u16string_view field, ParsedElement& element)
{
    element = ParsedElement();

    const char16_t* first = field.data();
    const char16_t* last = first + field.size();
    const Markers markers = FindMarkers(first, last);
    if (markers.question || !markers.opening)
        return;

    while (first < last && IsBlank(*first))
        ++first;
    while (last > first && IsBlank(last[-1]))
        --last;

    // The first character stands for the "<" and is not looked at.
    const char16_t* close = FindChar(first, last, u'>');
    const char16_t* tagFirst = first + 1;
    const char16_t* tagLast = close;
    if (close == last || close < tagFirst)
        tagLast = tagFirst = first;

    if (tagLast - tagFirst >= 2 && !IsDigit(*tagFirst)) {
        const char16_t* run = tagLast;
        while (run > tagFirst && IsDigit(run[-1]))
            --run;
        if (run != tagLast) {
            element.ElementIndex = TextToInt32(std::u16string_view(run, static_cast<size_t>(tagLast - run)));
            tagLast = run;
        }
    }
    element.ElementTag = std::u16string_view(tagFirst, static_cast<size_t>(tagLast - tagFirst));

    const char16_t* valueFirst = close == last ? first : close + 1;
    const char16_t* valueLast = valueFirst + std::min(last - valueFirst, MaxValueLength);
    const char16_t* lastOpening = FindLastChar(valueFirst, valueLast, u'<');
    if (lastOpening == valueLast)
        return;
    element.ElementText = std::u16string_view(valueFirst, static_cast<size_t>(lastOpening - valueFirst));
}

ParsedElement ParseElement(std::u16string_view field)
{
    ParsedElement element;
    ParseElement(field, element);
    return element;
}
