/*
 * Converts and cuts UTF-16 text for the rest of the core. The 1-based functions turn positions
 * into 0-based ones at their edges and use 0 for "not found". The byte functions map one byte to
 * one character, while the UTF-8 pair combines and splits surrogates and puts U+FFFD in place of
 * what it cannot decode, so bad input never throws.
 */
#include "base/Text.h"

#include <algorithm>

Text Copy(const Text& text, int64_t index1, int64_t count)
{
    if (count <= 0)
        return {};
    // The part before the text uses up count: Copy("abcdef", -1, 4) covers positions -1 to 2, so
    // count becomes 2 and the result is "ab".
    if (index1 < 1) {
        count += index1 - 1;
        index1 = 1;
        if (count <= 0)
            return {};
    }
    const auto size = static_cast<int64_t>(text.size());
    if (index1 > size)
        return {};
    // The character at index1 counts too, hence the + 1: from position 5 of 6 there are 2 left.
    const int64_t available = size - index1 + 1;
    return text.substr(static_cast<size_t>(index1 - 1), static_cast<size_t>(std::min(count, available)));
}

int64_t Pos(const Text& needle, const Text& text)
{
    // find would report an empty needle at offset 0, which would come out as position 1.
    if (needle.empty())
        return 0;
    const auto at = text.find(needle);
    return at == Text::npos ? 0 : static_cast<int64_t>(at) + 1;
}

int64_t Pos(char16_t needle, const Text& text)
{
    const auto at = text.find(needle);
    return at == Text::npos ? 0 : static_cast<int64_t>(at) + 1;
}

Text Trim(const Text& text)
{
    size_t first = 0;
    size_t last = text.size();
    while (first < last && IsBlank(text[first]))
        ++first;
    // Stops at first, so a text of blanks only gives an empty result.
    while (last > first && IsBlank(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

Text BytesToText(std::string_view bytes)
{
    Text result;
    result.resize(bytes.size());
    // Through unsigned char, as a signed char would turn byte 0xE9 into 0xFFE9 instead of 0x00E9.
    for (size_t i = 0; i < bytes.size(); ++i)
        result[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]));
    return result;
}

std::string TextToBytes(const Text& text)
{
    std::string result;
    result.resize(text.size());
    for (size_t i = 0; i < text.size(); ++i)
        result[i] = text[i] > 255 ? '?' : static_cast<char>(static_cast<unsigned char>(text[i]));
    return result;
}

Text AsciiText(std::string_view ascii)
{
    return BytesToText(ascii);
}

std::string TextToUtf8(const Text& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // Each half carries 10 bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // Half a pair on its own has no UTF-8 form.
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

Text Utf8ToText(std::string_view utf8)
{
    Text out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        // Stays so for a byte that cannot start a character, such as a stray continuation byte.
        uint32_t c = 0xFFFD;
        size_t extra = 0;
        if (b < 0x80) {
            c = b;
        } else if ((b & 0xE0) == 0xC0) {
            c = b & 0x1F;
            extra = 1;
        } else if ((b & 0xF0) == 0xE0) {
            c = b & 0x0F;
            extra = 2;
        } else if ((b & 0xF8) == 0xF0) {
            c = b & 0x07;
            extra = 3;
        }
        ++i;
        for (size_t k = 0; k < extra; ++k, ++i) {
            if (i >= utf8.size() || (static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) {
                c = 0xFFFD;
                // i stays on the byte that did not fit, so it is read next as a start: C3 41 gives
                // U+FFFD and then "A".
                break;
            }
            c = (c << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3F);
        }
        if (c >= 0x10000 && c <= 0x10FFFF) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            // Four-byte forms can reach beyond 0x10FFFF, the end of Unicode; those end up here and
            // become U+FFFD.
            out += static_cast<char16_t>(c > 0xFFFF ? 0xFFFD : c);
        }
    }
    return out;
}

Text DecimalText(int64_t value)
{
    return AsciiText(std::to_string(value));
}
