/*
 * Cuts an answer first into lines, then each line into a tag and a value; the other way, it builds
 * the request address and encodes its query. Everything works on its arguments alone and keeps no
 * state between calls. Malformed lines give empty parts rather than errors.
 */
#include "about/UpdateAnswer.h"

#include <algorithm>
#include <string_view>

#include "base/Version.h"

namespace {
constexpr std::u16string_view LineBreak = u"<br>";

bool HasNonBlank(std::u16string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char16_t c) { return !IsBlank(c); });
}

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// RFC 3986: query = *( pchar / "/" / "?" ), without pct-encoded.
bool MayStandInQuery(char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        return true;
    return std::string_view("-._~!$&'()*+,;=:@/?").find(c) != std::string_view::npos;
}
} // namespace

std::vector<Text> SplitUpdateLines(const Text& text)
{
    std::vector<Text> lines;
    // The rest is a window on text; cutting it moves its ends instead of copying.
    std::u16string_view rest(text);
    // Blank remains end the loop, so a trailing break adds no line, but an empty line in the
    // middle is kept: "a<br><br>b" gives "a", "" and "b".
    while (lines.size() < MaxUpdateLines && HasNonBlank(rest)) {
        const size_t at = rest.find(LineBreak);
        if (at == std::u16string_view::npos) {
            lines.emplace_back(rest);
            break;
        }
        lines.emplace_back(rest.substr(0, at));
        rest = rest.substr(at + LineBreak.size());
        rest = rest.substr(0, std::min(rest.size(), MaxUpdateRestLength));
    }
    return lines;
}

UpdateLineParts ParseUpdateLine(const Text& line)
{
    UpdateLineParts parts;
    // Pos counts from 1 and gives 0 for no match. For "<NewVersion>Y</NewVersion>" close is 12,
    // the tag is the 10 characters from the second on, and the rest is "Y</NewVersion>", whose
    // value is "Y".
    const int64_t close = Pos(u'>', line);
    if (close == 0)
        return parts;
    if (close >= 2)
        parts.tag = Copy(line, 2, close - 2);
    const Text after = line.substr(static_cast<size_t>(close));
    // The last "<" ends the value, so a value may itself contain "<"; without one the value stays
    // empty.
    const size_t open = after.rfind(u'<');
    if (open != Text::npos)
        parts.value = after.substr(0, open);
    return parts;
}

Text UpdateRequestAddress(const Text& server, const Text& computerName, const Text& userName)
{
    Text address = server + u"/updatesT.php" + u"?ver=" + ProgramVersion + u"&rev=" + ProgramRevision;
    const Text computer = Trim(computerName);
    if (!computer.empty())
        address += u"&CName=" + computer;
    const Text user = Trim(userName);
    if (!user.empty())
        address += u"&CUser=" + user;
    std::replace(address.begin(), address.end(), u' ', u'_');
    return address;
}

std::string EncodeQuery(const Text& query)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    const std::string bytes = TextToUtf8(query);
    std::string encoded;
    encoded.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        // Both digits must lie inside the text: "%41" stays as it is, while "%4" at the end
        // becomes "%254".
        const bool escape = c == '%' && i + 2 < bytes.size() && IsHexDigit(bytes[i + 1]) && IsHexDigit(bytes[i + 2]);
        if (MayStandInQuery(c) || escape) {
            encoded += c;
        } else {
            // A plain char may be negative from 0x80 up and would index before Hex. Unsigned, the
            // byte 0xC3 gives 12 and 3, so "%C3".
            const auto byte = static_cast<unsigned char>(c);
            encoded += '%';
            encoded += Hex[byte >> 4];
            encoded += Hex[byte & 0x0F];
        }
    }
    return encoded;
}
