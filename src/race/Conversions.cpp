#include "race/Conversions.h"

#include <algorithm>
#include <iterator>

#if !defined(GLIDEPANE_SCALAR) && (defined(__SSE2__) || defined(_M_X64))
#include <emmintrin.h>
#define GLIDEPANE_WIDE_HEX 1
#endif

#include "race/RaceDatabase.h"
#include "base/Errors.h"

namespace {

constexpr int AuditKeyLength = 20;

// The decimal text of a non-negative 64-bit magnitude; works for the
// magnitude of the smallest value too, which has no signed positive form.
Text UnsignedDecimalText(uint64_t magnitude)
{
    Text digits;
    do {
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0);
    return digits;
}

#ifdef GLIDEPANE_WIDE_HEX
__m128i LoadChars(const char16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
void StoreChars(char16_t* p, __m128i chars) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), chars); }

// The hex digit values of eight characters; a lane that is no hex digit
// marks invalid.
__m128i HexValues(__m128i chars, __m128i& invalid)
{
    const __m128i digit = _mm_sub_epi16(chars, _mm_set1_epi16('0'));
    const __m128i isDigit = _mm_and_si128(_mm_cmpgt_epi16(digit, _mm_set1_epi16(-1)), _mm_cmplt_epi16(digit, _mm_set1_epi16(10)));
    // Setting bit 5 makes A-F a-f and no other character one of them.
    const __m128i letter = _mm_sub_epi16(_mm_or_si128(chars, _mm_set1_epi16(0x20)), _mm_set1_epi16('a'));
    const __m128i isLetter = _mm_and_si128(_mm_cmpgt_epi16(letter, _mm_set1_epi16(-1)), _mm_cmplt_epi16(letter, _mm_set1_epi16(6)));
    invalid = _mm_or_si128(invalid, _mm_andnot_si128(_mm_or_si128(isDigit, isLetter), _mm_set1_epi16(-1)));
    return _mm_or_si128(_mm_and_si128(isDigit, digit), _mm_and_si128(isLetter, _mm_add_epi16(letter, _mm_set1_epi16(10))));
}
#endif

uint64_t Magnitude(int64_t value)
{
    return value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
}

// The value of every ASCII character as a hex digit, -1 for none: audit
// lines are decoded a character at a time, so this is one look-up.
constexpr auto HexDigitValues = [] {
    std::array<int8_t, 128> values{};
    for (int c = 0; c < 128; ++c) {
        if (c >= '0' && c <= '9')
            values[static_cast<size_t>(c)] = static_cast<int8_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            values[static_cast<size_t>(c)] = static_cast<int8_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            values[static_cast<size_t>(c)] = static_cast<int8_t>(c - 'A' + 10);
        else
            values[static_cast<size_t>(c)] = -1;
    }
    return values;
}();

int HexDigitValue(char16_t c)
{
    return c < 128 ? HexDigitValues[c] : -1;
}

// A key of the wrong length cannot be the timing program's; rather than read
// past it, fall back to the built-in one.
const char16_t* EffectiveAuditKey(const Text& key)
{
    return key.size() == AuditKeyLength ? key.data() : DefaultAuditKey;
}

// Key character for the k-th character (from 0) of audit element n.
char16_t AuditKeyChar(const char16_t* key, int n, size_t k)
{
    const int64_t position = (static_cast<int64_t>(n) - 1 + static_cast<int64_t>(k % AuditKeyLength)) % AuditKeyLength;
    return key[position < 0 ? position + AuditKeyLength : position];
}

} // namespace

Text PadLeft(const Text& text, int width)
{
    const int64_t length = static_cast<int64_t>(text.size());
    if (length > width)
        return Copy(text, 1, width);
    return Spaces(static_cast<int>(width - length)) + text;
}

void PadLeftInPlace(Text& text, int width)
{
    const auto length = static_cast<int64_t>(text.size());
    if (length > width)
        text.resize(static_cast<size_t>(std::max(width, 0)));
    else if (length < width)
        text.insert(0, static_cast<size_t>(width - length), u' ');
}

Text Spaces(int count)
{
    return count > 0 ? Text(static_cast<size_t>(count), u' ') : Text();
}

Text IntToText(int64_t value, int width)
{
    const Text digits = DecimalText(value);
    if (width >= static_cast<int64_t>(digits.size()))
        return PadLeft(digits, width);
    if (width != 0)
        return Copy(digits, 1, width);
    return digits;
}

Text IntToTextOrBlank(int64_t value, int width)
{
    return value == 0 ? Spaces(width) : IntToText(value, width);
}

Text IntToZeroPadded(int64_t value, int width)
{
    Text digits = DecimalText(value);
    if (static_cast<int64_t>(digits.size()) > width)
        digits = Copy(digits, 1, width);
    if (static_cast<int64_t>(digits.size()) < width)
        digits.insert(0, static_cast<size_t>(width) - digits.size(), u'0');
    return digits;
}

Text FixedPointToText(int32_t value, int decimals)
{
    // Placing the point in the digit text keeps every value exact, the
    // smallest one included.
    Text digits = UnsignedDecimalText(Magnitude(value));
    if (decimals > 0) {
        const auto fraction = static_cast<size_t>(decimals);
        if (digits.size() < fraction + 1)
            digits.insert(0, fraction + 1 - digits.size(), u'0');
        digits.insert(digits.size() - fraction, 1, u'.');
    }
    return value < 0 ? u"-" + digits : digits;
}

Text CapitalizeWords(const Text& text)
{
    Text result = text;
    for (size_t i = 0; i < result.size(); ++i) {
        const bool wordStart = i == 0 || result[i - 1] == u' ' || result[i - 1] == u'-';
        if (wordStart && result[i] >= u'a' && result[i] <= u'z')
            result[i] = static_cast<char16_t>(result[i] - u'a' + u'A');
    }
    return result;
}

void UnscrambleAuditText(int n, std::u16string_view hex, const Text& key, Text& result)
{
    const char16_t* keyChars = EffectiveAuditKey(key);
    const size_t size = (hex.size() + 1) / 2;
    // Decoded aside and copied in at the end, so a bad pair leaves result as it was.
    char16_t local[512];
    Text spill;
    if (size > std::size(local))
        spill.resize(size);
    char16_t* out = size > std::size(local) ? spill.data() : local;

    // The key position AuditKeyChar gives, stepped instead of divided for.
    const int64_t first = (static_cast<int64_t>(n) - 1) % AuditKeyLength;
    size_t position = static_cast<size_t>(first < 0 ? first + AuditKeyLength : first);
    size_t at = 0;
    size_t k = 0;
    bool bad = false;
#ifdef GLIDEPANE_WIDE_HEX
    // Eight characters of key from any position, without wrapping.
    char16_t keyRun[AuditKeyLength + 8];
    std::copy(keyChars, keyChars + AuditKeyLength, keyRun);
    std::copy(keyChars, keyChars + 8, keyRun + AuditKeyLength);
    __m128i invalid = _mm_setzero_si128();
    // Per pair of characters, the first is the high digit.
    const __m128i weights = _mm_set1_epi32((1 << 16) | 16);
    for (; hex.size() - at >= 16; at += 16, k += 8) {
        const __m128i high = _mm_madd_epi16(HexValues(LoadChars(hex.data() + at), invalid), weights);
        const __m128i low = _mm_madd_epi16(HexValues(LoadChars(hex.data() + at + 8), invalid), weights);
        const __m128i codes = _mm_packs_epi32(high, low);
        StoreChars(out + k, _mm_xor_si128(codes, LoadChars(keyRun + position)));
        position = (position + 8) % AuditKeyLength;
    }
    bad = _mm_movemask_epi8(invalid) != 0;
#endif
    for (; at < hex.size(); at += 2, ++k) {
        int code = HexDigitValue(hex[at]);
        bad = bad || code < 0;
        if (at + 1 < hex.size()) {
            const int low = HexDigitValue(hex[at + 1]);
            bad = bad || low < 0;
            code = code * 16 + low;
        }
        out[k] = static_cast<char16_t>(code ^ keyChars[position]);
        if (++position == AuditKeyLength)
            position = 0;
    }
    if (bad) {
        for (size_t i = 0; i < hex.size(); ++i) {
            if (HexDigitValue(hex[i]) < 0)
                throw ConvertError("$" + TextToUtf8(Text(hex.substr(i - i % 2, 2))));
        }
    }
    result.assign(out, size);
}

Text UnscrambleAuditText(int n, std::u16string_view hex, const Text& key)
{
    Text result;
    UnscrambleAuditText(n, hex, key, result);
    return result;
}

Text ScrambleAuditText(int n, const Text& text, const Text& key)
{
    static constexpr char16_t HexDigits[] = u"0123456789ABCDEF";
    const char16_t* keyChars = EffectiveAuditKey(key);
    Text result;
    result.reserve(text.size() * 2);
    for (size_t k = 0; k < text.size(); ++k) {
        const unsigned code = static_cast<unsigned>(text[k] ^ AuditKeyChar(keyChars, n, k));
        // Two hex digits carry one byte; anything wider cannot be sent.
        if (code > 0xFF)
            throw RangeCheckError();
        result += HexDigits[code >> 4];
        result += HexDigits[code & 0xF];
    }
    return result;
}

namespace {

// Calls item(i, text) for the items of a comma list, from 0, at most count:
// up to each comma, the rest once no comma is left, none once nothing but
// blanks is left. The items are views into text.
template <class Item>
int ForEachCommaItem(std::u16string_view text, int count, Item&& item)
{
    int taken = 0;
    std::u16string_view rest = text;
    while (taken < count && std::any_of(rest.begin(), rest.end(), [](char16_t c) { return !IsBlank(c); })) {
        const size_t comma = rest.find(u',');
        item(taken++, rest.substr(0, comma));
        rest = comma == std::u16string_view::npos ? std::u16string_view() : rest.substr(comma + 1);
    }
    return taken;
}

} // namespace

CommaListItems SplitCommaList(std::u16string_view text)
{
    CommaListItems list;
    list.Count = ForEachCommaItem(text, static_cast<int>(list.Items.size()), [&](int i, std::u16string_view item) {
        list.Items[static_cast<size_t>(i)].assign(item);
    });
    return list;
}

void StoreTimingLine(TimingLinesType& lines, int n, std::u16string_view text)
{
    if (n < TimingLinesType::Low || n > TimingLinesType::High)
        return;
    // Each item is written over in place, so a line of the same lengths as
    // the last costs no allocation.
    Array1<Text, 5>& items = lines[n].Items;
    const int count = ForEachCommaItem(text, 5, [&](int i, std::u16string_view item) { items[i + 1].assign(item); });
    for (int i = count + 1; i <= 5; ++i)
        items[i].clear();
}
