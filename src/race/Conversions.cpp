#include "race/Conversions.h"

#include <algorithm>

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

Text FormatRaceTime(int32_t ms, int width)
{
    if (ms == 0)
        return {};
    const int64_t total = static_cast<int64_t>(Magnitude(ms));
    const int64_t h = total / 3600000;
    const int64_t m = total / 60000 % 60;
    const int64_t s = total / 1000 % 60;
    const int64_t t = total % 1000;

    Text clock;
    if (h > 0)
        clock = IntToText(h, 2) + u":" + IntToZeroPadded(m, 2) + u":" + IntToZeroPadded(s, 2);
    else if (m > 0)
        clock = Spaces(3) + IntToText(m, 2) + u":" + IntToZeroPadded(s, 2);
    else
        clock = Spaces(6) + IntToText(s, 2);
    Text result = clock + u"." + IntToZeroPadded(t / 10, 2);

    // Not expected from the callers; shown as the time with a minus sign
    // directly before its first digit.
    if (ms < 0) {
        const size_t firstDigit = result.find_first_not_of(u' ');
        if (firstDigit > 0)
            result[firstDigit - 1] = u'-';
        else
            result.insert(0, 1, u'-');
    }

    const int64_t length = static_cast<int64_t>(result.size());
    if (length < width)
        return Spaces(static_cast<int>(width - length)) + result;
    if (length > width)
        return width > 0 ? result.substr(static_cast<size_t>(length - width)) : Text();
    return result;
}

void UnscrambleAuditText(int n, std::u16string_view hex, const Text& key, Text& result)
{
    // Every pair is checked before the result is touched, so a bad one leaves it as it was.
    for (size_t at = 0; at < hex.size(); ++at) {
        if (HexDigitValue(hex[at]) < 0) {
            const size_t pair = at - at % 2;
            throw ConvertError("$" + TextToUtf8(Text(hex.substr(pair, 2))));
        }
    }
    const char16_t* keyChars = EffectiveAuditKey(key);
    result.resize((hex.size() + 1) / 2);
    // The key position AuditKeyChar gives, stepped instead of divided for.
    const int64_t first = (static_cast<int64_t>(n) - 1) % AuditKeyLength;
    size_t position = static_cast<size_t>(first < 0 ? first + AuditKeyLength : first);
    for (size_t at = 0, k = 0; at < hex.size(); at += 2, ++k) {
        int code = HexDigitValue(hex[at]);
        if (at + 1 < hex.size())
            code = code * 16 + HexDigitValue(hex[at + 1]);
        result[k] = static_cast<char16_t>(code ^ keyChars[position]);
        if (++position == AuditKeyLength)
            position = 0;
    }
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
