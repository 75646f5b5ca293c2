/*
 * Checks the text handling around an update request, without any network. The answer side cuts a
 * text into lines at its breaks and then takes a tag and a value from a single line; the request
 * side builds the address and percent-encodes a query. Nearly all tests are tables of input and
 * expected output, with each row traced so that a failure names its case.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "about/UpdateAnswer.h"

namespace {
// Serves the ASCII inputs; cases with other characters use u"" literals directly.
Text T(std::string_view ascii) { return AsciiText(ascii); }

std::vector<Text> Lines(std::initializer_list<std::string_view> ascii)
{
    std::vector<Text> lines;
    for (auto line : ascii)
        lines.push_back(T(line));
    return lines;
}

TEST(SplitUpdateLines, CutsAtEachLowerCaseBreak)
{
    struct Case {
        const char* name;
        std::string text;
        std::vector<Text> lines;
    };
    // A rest made up only of blanks is dropped, while an empty piece between two breaks counts as
    // a line. So "a<br> \r\n" gives one line, but "a<br><br>b" gives three, the middle one empty.
    const Case cases[] = {
        {"empty", "", {}},
        {"blanks only", " \t\r\n ", {}},
        {"no break", "<MessageText>a</MessageText>", Lines({"<MessageText>a</MessageText>"})},
        {"two lines", "a<br>b", Lines({"a", "b"})},
        {"break at the end adds no line", "a<br>", Lines({"a"})},
        {"blank rest after the last break", "a<br> \r\n", Lines({"a"})},
        {"empty line between breaks", "a<br><br>b", Lines({"a", "", "b"})},
        {"break first", "<br>a", Lines({"", "a"})},
        {"lines are not trimmed", " a <br>\r\nb ", Lines({" a ", "\r\nb "})},
        {"capitals are no break", "a<BR>b<Br>c", Lines({"a<BR>b<Br>c"})},
        {"broken break", "a<br b<br", Lines({"a<br b<br"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SplitUpdateLines(T(c.text)), c.lines);
    }
}

TEST(SplitUpdateLines, KeepsAtMostAThousandLines)
{
    std::string text;
    for (int i = 1; i <= 1002; ++i)
        text += std::to_string(i) + "<br>";
    const std::vector<Text> lines = SplitUpdateLines(T(text));
    ASSERT_EQ(lines.size(), 1000u);
    EXPECT_EQ(lines.front(), u"1");
    EXPECT_EQ(lines.back(), u"1000");
}

TEST(SplitUpdateLines, KeepsOnlyTheFirst99999CharactersAfterEachBreak)
{
    // The first line may be any length; what follows a break is cut.
    const std::string longFirst(120000, 'f');
    // The 99998 letters and the "b" make 99999 characters, so the cut falls just before "c". It
    // applies to the whole rest of the text, not to one line: the second break lies beyond it, and
    // "never" does not appear as a third line.
    const std::string rest = std::string(99998, 'a') + "bc<br>never";
    const std::vector<Text> lines = SplitUpdateLines(T(longFirst + "<br>" + rest));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), 120000u);
    EXPECT_EQ(lines[1], T(std::string(99998, 'a') + "b"));
}

TEST(ParseUpdateLine, TakesTagAndValue)
{
    struct Case {
        const char* line;
        const char* tag;
        const char* value;
    };
    // The tag runs from the second character to the first ">", and the value from there to the
    // last "<". In "<Change>no closing tag" the last "<" is the opening one, which lies before the
    // ">", so the value is empty. Without any ">" the tag is empty as well.
    const Case cases[] = {
        {"<MessageText>Snow on the pass</MessageText>", "MessageText", "Snow on the pass"},
        {"</Message>", "/Message", ""},
        {"<Changes>", "Changes", ""},
        {"<Change></Change>", "Change", ""},
        {"<Change>a<b>c</Change>", "Change", "a<b>c"},  // up to the last "<"
        {"<Change>a>b</Change>", "Change", "a>b"},      // the tag ends at the first ">"
        {"<Change>no closing tag", "Change", ""},
        {"<Change>x</Change>\r\n", "Change", "x"},
        {"xChange>v</Change>", "Change", "v"},          // the first character is not looked at
        {" <Change>v</Change>", "<Change", "v"},        // so a blank before "<" spoils the tag
        {"\n</Message>", "</Message", ""},
        {"<>v</>", "", "v"},
        {"<Change", "", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const UpdateLineParts parts = ParseUpdateLine(T(c.line));
        EXPECT_EQ(parts.tag, T(c.tag));
        EXPECT_EQ(parts.value, T(c.value));
    }
}

TEST(UpdateRequestAddress, AddsTheTrimmedNamesAndReplacesEverySpace)
{
    struct Case {
        const char* server;
        const char* computer;
        const char* user;
        const char* address;
    };
    // Names are trimmed before spaces turn into underscores, so " box 1 " becomes box_1 and not
    // _box_1_. A name with nothing left after trimming loses its whole parameter. The replacement
    // also covers the server part, as the last row shows.
    const Case cases[] = {
        {"https://u.example", "BOX", "jo", "https://u.example/updatesT.php?ver=1.00&rev=2&CName=BOX&CUser=jo"},
        {"https://u.example", " box 1 ", "Jo Ann", "https://u.example/updatesT.php?ver=1.00&rev=2&CName=box_1&CUser=Jo_Ann"},
        {"https://u.example", "\t ", "Jo", "https://u.example/updatesT.php?ver=1.00&rev=2&CUser=Jo"},
        {"https://u.example", "BOX", "", "https://u.example/updatesT.php?ver=1.00&rev=2&CName=BOX"},
        {"https://u.example", "", " ", "https://u.example/updatesT.php?ver=1.00&rev=2"},
        {"https://u.example/a b", "", "", "https://u.example/a_b/updatesT.php?ver=1.00&rev=2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(UpdateRequestAddress(T(c.server), T(c.computer), T(c.user)), T(c.address));
    }
}

TEST(EncodeQuery, EscapesWhatMayNotStandInAQuery)
{
    struct Case {
        Text query;
        std::string encoded;
    };
    // The input is a whole query, so "&" and "=" pass through as separators. A "%" is kept only
    // when two hex digits follow: %41 stays, while %4g becomes %254g. Other characters are escaped
    // byte by byte as UTF-8, so the surrogate pair for U+1F3BF yields the four bytes F0 9F 8E BF.
    const Case cases[] = {
        {u"ver=1.00&rev=2&CUser=Jo_Ann", "ver=1.00&rev=2&CUser=Jo_Ann"},
        {u"a=-._~!$&'()*+,;=:@/?", "a=-._~!$&'()*+,;=:@/?"},
        {u"CName=PC#2", "CName=PC%232"},
        {u"CUser=100%", "CUser=100%25"},
        {u"CUser=%4", "CUser=%254"},
        {u"CUser=%4g", "CUser=%254g"},
        {u"CUser=%41", "CUser=%41"},
        {u"CUser=a<b>\"{|}^`\\[]", "CUser=a%3Cb%3E%22%7B%7C%7D%5E%60%5C%5B%5D"},
        {u"CUser=a\tb\x7f", "CUser=a%09b%7F"},
        {u"CUser=Zo\u00eb", "CUser=Zo%C3%AB"},
        {u"CUser=\u00c5sa\U0001F3BF", "CUser=%C3%85sa%F0%9F%8E%BF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoded);
        EXPECT_EQ(EncodeQuery(c.query), c.encoded);
    }
}
} // namespace
