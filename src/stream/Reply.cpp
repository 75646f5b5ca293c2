#include "stream/Reply.h"

#include <algorithm>
#include <bit>
#include <cstddef>

#if !defined(GLIDEPANE_SCALAR) && (defined(__SSE2__) || defined(_M_X64))
#include <emmintrin.h>
#endif

#include "stream/NumberReaders.h"

namespace {

constexpr std::ptrdiff_t MaxRestLength = 99999;
constexpr std::ptrdiff_t MaxValueLength = 999;

constexpr bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The scans below look at every character of every reply, so they take
// eight characters per step where the processor has SSE2 (every x86-64 one).
#if !defined(GLIDEPANE_SCALAR) && (defined(__SSE2__) || defined(_M_X64))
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

// What one pass over a field finds of the three characters that shape an
// element: any "?" rejects it, the first ">" ends the tag and the last "<"
// ends the value.
struct ElementMarks {
    bool question = false;
    const char16_t* firstClose = nullptr;
    const char16_t* lastOpening = nullptr;
};

// Looks at one character; false once a "?" settles the field.
bool MarkChar(const char16_t* p, ElementMarks& marks)
{
    switch (*p) {
    case u'?': marks.question = true; return false;
    case u'>':
        if (!marks.firstClose)
            marks.firstClose = p;
        return true;
    case u'<': marks.lastOpening = p; return true;
    default: return true;
    }
}

ElementMarks FindElementMarks(const char16_t* first, const char16_t* last)
{
    ElementMarks marks;
#ifdef GLIDEPANE_WIDE_SCAN
    if (last - first >= Step) {
        const __m128i questions = Repeat(u'?');
        const __m128i closes = Repeat(u'>');
        const __m128i openings = Repeat(u'<');
        // keep masks off the characters of the chunk already looked at.
        const auto mark = [&](const char16_t* at, unsigned keep) {
            const __m128i chunk = Load(at);
            if (Matches(chunk, questions) & keep) {
                marks.question = true;
                return false;
            }
            if (const unsigned found = Matches(chunk, closes) & keep; found && !marks.firstClose)
                marks.firstClose = at + std::countr_zero(found) / 2;
            if (const unsigned found = Matches(chunk, openings) & keep)
                marks.lastOpening = at + (31 - std::countl_zero(found)) / 2;
            return true;
        };
        const char16_t* p = first;
        for (; last - p >= Step; p += Step) {
            if (!mark(p, 0xFFFFu))
                return marks;
        }
        // The rest as the last whole chunk of the field, overlapping the one before.
        if (p != last)
            mark(last - Step, 0xFFFFu << (2 * (Step - (last - p))));
        return marks;
    }
#endif
    for (const char16_t* p = first; p < last; ++p) {
        if (!MarkChar(p, marks))
            break;
    }
    return marks;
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

namespace {

// Up to here, a line is split without the cap on the rest ever applying.
constexpr size_t UncappedLineLength = MaxRestLength + 1;

constexpr size_t BlockLength = 64;

#ifdef GLIDEPANE_WIDE_SCAN

// Which of 64 characters are each of the four that shape a reply, bit i
// for character i.
struct BlockMasks {
    uint64_t bars = 0;
    uint64_t questions = 0;
    uint64_t closes = 0;
    uint64_t openings = 0;
};

// The masks of the 64 characters at from, copied to to on the way, so the
// reply's copy of the line costs no pass of its own. Inlined, as the masks
// would otherwise come back through memory.
[[gnu::always_inline]] inline BlockMasks ReadBlock(const char16_t* from, char16_t* to)
{
    // The characters as bytes, sixteen to a register: a character above 255
    // saturates to 0 or 255, which none of the four is, so a byte matches
    // exactly where its character does.
    __m128i bytes[4];
    for (size_t k = 0; k < 4; ++k) {
        const __m128i low = Load(from + 2 * k * Step);
        const __m128i high = Load(from + (2 * k + 1) * Step);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 2 * k * Step), low);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + (2 * k + 1) * Step), high);
        bytes[k] = _mm_packus_epi16(low, high);
    }
    const auto mask = [&](char16_t c) {
        const __m128i pattern = _mm_set1_epi8(static_cast<char>(c));
        uint64_t bits = 0;
        for (size_t k = 0; k < 4; ++k)
            bits |= static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes[k], pattern))))
                << (16 * k);
        return bits;
    };
    return {mask(u'|'), mask(u'?'), mask(u'>'), mask(u'<')};
}

// The masks of the last count (1 to 63) characters of a line, from and to
// pointing at where they start. Read where they are, so the block just
// copied is not read back before the copy has settled: a line's last 64
// characters, the masks shifted down to the block's own; a shorter line
// one character at a time.
BlockMasks ReadLastBlock(const char16_t* from, char16_t* to, size_t count, size_t length)
{
    if (length >= BlockLength) {
        const size_t before = BlockLength - count;
        BlockMasks masks = ReadBlock(from - before, to - before);
        masks.bars >>= before;
        masks.questions >>= before;
        masks.closes >>= before;
        masks.openings >>= before;
        return masks;
    }
    BlockMasks masks;
    for (size_t k = 0; k < count; ++k) {
        const char16_t c = from[k];
        to[k] = c;
        const uint64_t bit = uint64_t{1} << k;
        switch (c) {
        case u'|': masks.bars |= bit; break;
        case u'?': masks.questions |= bit; break;
        case u'>': masks.closes |= bit; break;
        case u'<': masks.openings |= bit; break;
        default: break;
        }
    }
    return masks;
}
#endif

// The marks of a field found on their own, in offsets.
void MarkField(const char16_t* first, const char16_t* last, int32_t& question, int32_t& close, int32_t& opening)
{
    const ElementMarks marks = FindElementMarks(first, last);
    const auto offset = [&](const char16_t* p) { return p ? static_cast<int32_t>(p - first) : -1; };
    question = marks.question ? 0 : -1;
    close = offset(marks.firstClose);
    opening = offset(marks.lastOpening);
}

} // namespace

void SplitReply(const Text& line, SplitReplyType& reply)
{
    // A new stamp leaves every text ReplyFields made out of date; after
    // 2^32 - 1 splits the stamps start again from clean.
    if (++reply.stamp_ == 0) {
        reply.textStamps_.fill(0);
        reply.stamp_ = 1;
    }
    const size_t length = line.size();
    // The copy's room is kept from reply to reply, so the next one fills it
    // without allocating.
    if (reply.lineCapacity_ < length) {
        reply.lineCapacity_ = std::max(length, 2 * reply.lineCapacity_);
        reply.line_.reset(new char16_t[reply.lineCapacity_]);
    }
    const char16_t* source = line.data();
    char16_t* base = reply.line_.get();
    int count = 0;
    const auto store = [&](const char16_t* first, const char16_t* last) {
        reply.fields_[static_cast<size_t>(count)] = std::u16string_view(first, static_cast<size_t>(last - first));
        ++count;
    };

#ifdef GLIDEPANE_WIDE_SCAN
    if (length <= UncappedLineLength) {
        // One pass over the line, a block of 64 characters at a time, copies
        // it and finds the separators and every field's marks at once, one
        // bit per character; the last block's bits past the line are clear.
        // No field starts where only blanks are left.
        size_t content = length;
        while (content > 0 && IsBlank(source[content - 1]))
            --content;
        // Where the current field starts, and its marks so far, in offsets.
        size_t rest = 0;
        SplitReplyType::FieldMarks marks;
        bool done = content == 0;
        for (size_t at = 0; at < length && !done; at += BlockLength) {
            const BlockMasks masks = length - at >= BlockLength
                ? ReadBlock(source + at, base + at)
                : ReadLastBlock(source + at, base + at, length - at, length);
            const auto offset = [&](int bit) { return static_cast<int32_t>(at + static_cast<size_t>(bit) - rest); };
            uint64_t bars = masks.bars;
            // The characters of the block from the current field's start on:
            // a field that starts in an earlier block takes the whole block.
            uint64_t fromRest = ~uint64_t{0};
            for (;;) {
                // Up to the first bar, or to the end of the block without one.
                const uint64_t bar = bars & (0 - bars);
                const uint64_t within = fromRest & (bar - 1);
                if (masks.questions & within)
                    marks.question = 0; // where does not matter: any rejects the field
                if (const uint64_t found = masks.closes & within; found && marks.close < 0)
                    marks.close = offset(std::countr_zero(found));
                if (const uint64_t found = masks.openings & within)
                    marks.opening = offset(63 - std::countl_zero(found));
                if (!bar)
                    break;
                const size_t separator = at + static_cast<size_t>(std::countr_zero(bar));
                reply.marks_[static_cast<size_t>(count)] = marks;
                store(base + rest, base + separator);
                marks = SplitReplyType::FieldMarks();
                rest = separator + 1;
                if (count == MaxReplyFields || rest >= content) {
                    done = true;
                    break;
                }
                bars ^= bar;
                fromRest = ~(bar | (bar - 1));
            }
        }
        if (!done) {
            // The separator a last field lacks leaves nothing after it.
            reply.marks_[static_cast<size_t>(count)] = marks;
            store(base + rest, base + length);
        }
        reply.ReplyFieldCount = count;
        return;
    }
#endif

    std::copy(source, source + length, base);
    const char16_t* rest = base;
    const char16_t* end = base + length;
    while (count < MaxReplyFields) {
        // A "|" is not a blank, so this scan never passes the next separator.
        if (std::all_of(rest, end, IsBlank))
            break;
        const char16_t* bar = FindChar(rest, end, u'|');
        SplitReplyType::FieldMarks& marks = reply.marks_[static_cast<size_t>(count)];
        MarkField(rest, bar, marks.question, marks.close, marks.opening);
        store(rest, bar);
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

namespace {

// ParseElement once the field's marks are known.
void ParseMarked(std::u16string_view field, const ElementMarks& marks, ParsedElement& element)
{
    element = ParsedElement();
    if (marks.question || !marks.lastOpening)
        return;

    const char16_t* first = field.data();
    const char16_t* last = first + field.size();

    // The marks are no blanks, so trimming leaves them inside.
    while (first < last && IsBlank(*first))
        ++first;
    while (last > first && IsBlank(last[-1]))
        --last;

    // The first character stands for the "<" and is not looked at.
    const char16_t* close = marks.firstClose ? marks.firstClose : last;
    const char16_t* tagFirst = first + 1;
    const char16_t* tagLast = close;
    if (close == last || close < tagFirst)
        tagLast = tagFirst = first;

    if (tagLast - tagFirst >= 2 && !IsDigit(*tagFirst)) {
        const char16_t* run = tagLast;
        while (run > tagFirst && IsDigit(run[-1]))
            --run;
        if (run != tagLast) {
            // Digits only: nine always fit, more are read as no index, as TextToInt32 reads them.
            int32_t index = 0;
            if (tagLast - run <= 9) {
                for (const char16_t* d = run; d < tagLast; ++d)
                    index = index * 10 + (*d - u'0');
            }
            element.ElementIndex = index;
            tagLast = run;
        }
    }
    element.ElementTag = std::u16string_view(tagFirst, static_cast<size_t>(tagLast - tagFirst));

    const char16_t* valueFirst = close == last ? first : close + 1;
    const char16_t* valueLast = valueFirst + std::min(last - valueFirst, MaxValueLength);
    const char16_t* lastOpening = marks.lastOpening;
    if (lastOpening < valueFirst)
        return;
    if (lastOpening >= valueLast) {
        // Only a value cut to its longest goes past its last "<".
        lastOpening = FindLastChar(valueFirst, valueLast, u'<');
        if (lastOpening == valueLast)
            return;
    }
    element.ElementText = std::u16string_view(valueFirst, static_cast<size_t>(lastOpening - valueFirst));
}

} // namespace

void ParseElement(std::u16string_view field, ParsedElement& element)
{
    ParseMarked(field, FindElementMarks(field.data(), field.data() + field.size()), element);
}

void SplitReplyType::Element(int i, ParsedElement& element) const
{
    if (i < 1 || i > ReplyFieldCount) {
        element = ParsedElement();
        return;
    }
    const auto at = static_cast<size_t>(i - 1);
    const std::u16string_view field = fields_[at];
    const FieldMarks& found = marks_[at];
    const auto place = [&](int32_t offset) { return offset < 0 ? nullptr : field.data() + offset; };
    ElementMarks marks;
    marks.question = found.question >= 0;
    marks.firstClose = place(found.close);
    marks.lastOpening = place(found.opening);
    ParseMarked(field, marks, element);
}

ParsedElement ParseElement(std::u16string_view field)
{
    ParsedElement element;
    ParseElement(field, element);
    return element;
}
