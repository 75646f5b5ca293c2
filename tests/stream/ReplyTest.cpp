/*
 * Checks how a reply line is cut at its bars into numbered fields, how a field is read as an
 * element with tag, index, text and number, and how a request line is written. Tables pin down
 * single rules, and further tests cover the length limits and the reuse of a result object. At the
 * end, generated lines run through both SplitReply and a plain reference split, and the elements a
 * reply hands out are compared with those ParseElement makes from the same fields. Fields are
 * numbered from 1, and element texts are views, so the text they were read from must outlive them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "stream/Reply.h"

namespace {

// Collects the fields from 1 up to the count as byte strings, so a failed comparison shows both
// lists in readable form.
std::vector<std::string> FieldsOf(const SplitReplyType& reply)
{
    std::vector<std::string> fields;
    for (int i = 1; i <= reply.ReplyFieldCount; ++i)
        fields.push_back(TextToBytes(reply.ReplyFields(i)));
    return fields;
}

// ManyFields(2) gives "f1|f2|". The bar at the end adds no further field, so count is also the
// number of fields expected from the split.
std::string ManyFields(int count)
{
    std::string line;
    for (int i = 1; i <= count; ++i) {
        line += 'f';
        line += std::to_string(i);
        line += '|';
    }
    return line;
}

struct SplitCase {
    const char* name;
    std::string line;
    std::vector<std::string> fields;
};

// Splitting stops once the rest holds nothing but spaces, tabs or carriage returns, so "57|  " has
// one field. An empty field counts as long as its bar is there: "57||x" has three fields, and a
// lone bar has one empty field. Blanks inside a kept field are not trimmed.
const SplitCase SplitCases[] = {
    {"TrailingBar", "1044|<Comp>|<CompID>17</CompID>|<Bib>12</Bib>|",
        {"1044", "<Comp>", "<CompID>17</CompID>", "<Bib>12</Bib>"}},
    {"NoTrailingBar", "1044|<Comp>|<CompID>17</CompID>|<Bib>12</Bib>",
        {"1044", "<Comp>", "<CompID>17</CompID>", "<Bib>12</Bib>"}},
    {"EmptyFieldBetweenBars", "57||x", {"57", "", "x"}},
    {"BlanksAfterLastBar", "57|  ", {"57"}},
    {"BlanksStayInField", " 57 |\t|x", {" 57 ", "\t", "x"}},
    {"TabAndCrAfterLastBar", "57|\t\r", {"57"}},
    {"Empty", "", {}},
    {"BlanksOnly", " \t \r", {}},
    {"LoneBar", "|", {""}},
};

class SplitReplyTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitReplyTest, Fields)
{
    auto reply = std::make_unique<SplitReplyType>();
    SplitReply(AsciiText(GetParam().line), *reply);
    EXPECT_EQ(FieldsOf(*reply), GetParam().fields);
}

INSTANTIATE_TEST_SUITE_P(Lines, SplitReplyTest, ::testing::ValuesIn(SplitCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SplitReply, KeepsTheFirstThousandFields)
{
    auto reply = std::make_unique<SplitReplyType>();
    SplitReply(AsciiText(ManyFields(1200)), *reply);
    // The 200 fields beyond the limit are dropped without an error, and asking for number 1001
    // gives an empty text.
    ASSERT_EQ(reply->ReplyFieldCount, 1000);
    EXPECT_EQ(reply->ReplyFields(1000), u"f1000");
    EXPECT_EQ(reply->ReplyFields(1001), u"");
}

TEST(SplitReply, AShorterReplyLeavesNoFieldOfTheLastOne)
{
    auto reply = std::make_unique<SplitReplyType>();
    SplitReply(AsciiText(ManyFields(1000)), *reply);
    // Reuses the object that held 1000 fields. Numbers 3 to 1000 must read as empty now, or a
    // handler could pick up values from the earlier reply.
    SplitReply(u"8|ClearRace", *reply);
    EXPECT_EQ(reply->ReplyFieldCount, 2);
    for (int i = 3; i <= MaxReplyFields; ++i)
        ASSERT_EQ(reply->ReplyFields(i), u"") << "field " << i;
}

TEST(SplitReply, RestAfterEachBarIsCutTo99999Characters)
{
    auto reply = std::make_unique<SplitReplyType>();
    // 99998 x and the "|" fit the cut; "tail" falls beyond it.
    SplitReply(AsciiText("1|" + std::string(99998, 'x') + "|tail"), *reply);
    // The rest left after the second bar is empty once the cut has removed "tail", so no third
    // field arises.
    EXPECT_EQ(reply->ReplyFieldCount, 2);
    EXPECT_EQ(reply->ReplyFields(2).size(), 99998u);

    // One x more and the second "|" itself is cut off.
    SplitReply(AsciiText("1|" + std::string(99999, 'x') + "|tail"), *reply);
    EXPECT_EQ(reply->ReplyFieldCount, 2);
    EXPECT_EQ(reply->ReplyFields(2).size(), 99999u);
}

struct ElementCase {
    const char* name;
    std::string field;
    std::string tag;
    // 0 stands both for a tag without an index and for an index too large to be read.
    int32_t index;
    std::string text;
    // Expected number of the text, which is 0 when the text is empty or not a number.
    int64_t number;
};

// Digits at the end of a tag are split off as the index, but digits inside or in front stay, and a
// tag made of digits alone is kept whole. The value ends at the last "<", so "A<B</Name>" gives
// "A<B"; without such a bracket the value is empty, as for "<Bib>12". The name in the closing tag
// is not compared with the opening one.
const ElementCase ElementCases[] = {
    {"Plain", "<Bib>12</Bib>", "Bib", 0, "12", 12},
    {"Indexed", "<MicroInterval2>12345678</MicroInterval2>", "MicroInterval", 2, "12345678", 12345678},
    {"ShortIndexedTextValue", "<C3>x</C3>", "C", 3, "x", 0},
    {"DigitInsideTag", "<Alt1Start>5</Alt1Start>", "Alt1Start", 0, "5", 5},
    {"TagBeginsWithDigit", "<1st>5</1st>", "1st", 0, "5", 5},
    {"DigitOnlyTag", "<7>5</7>", "7", 0, "5", 5},
    {"AllDigitTagKeepsDigits", "<2024>5</2024>", "2024", 0, "5", 5},
    {"LeadingZerosInIndex", "<A0012>", "A", 12, "", 0},
    {"TenDigitIndexGivesZero", "<Interval12345678901>5</Interval12345678901>", "Interval", 0, "5", 5},
    {"BlanksAroundFieldValueUntrimmed", "  <Bib> 7 </Bib>  ", "Bib", 0, " 7 ", 7},
    {"TabAndCrAroundField", "\t<Bib>7</Bib>\r", "Bib", 0, "7", 7},
    {"LastOpeningEndsValue", "<Name>A<B</Name>", "Name", 0, "A<B", 0},
    {"OpeningTagAlone", "<Comp>", "Comp", 0, "", 0},
    {"ClosingTagAlone", "</Time>", "/Time", 0, "", 0},
    {"IndexedOpeningAlone", "<Time2>", "Time", 2, "", 0},
    {"NoClosingTag", "<Bib>12", "Bib", 0, "", 0},
    {"QuestionMarkInValue", "<Notes>Why?</Notes>", "", 0, "", 0},
    {"QuestionMarkOutsideTags", " <Bib>1</Bib> ?", "", 0, "", 0},
    {"NoOpening", "Bib", "", 0, "", 0},
    {"NegativeNumber", "<StartElev>-12</StartElev>", "StartElev", 0, "-12", -12},
    {"ClosingNotCompared", "<Bib>5</Name>", "Bib", 0, "5", 5},
    // Without a ">" the tag is empty and the value part is the trimmed field itself.
    {"NoClosingBracket", "x<y", "", 0, "x", 0},
    {"EmptyTag", "<>5</>", "", 0, "5", 5},
};

class ParseElementTest : public ::testing::TestWithParam<ElementCase> {};

TEST_P(ParseElementTest, Parses)
{
    const ElementCase& c = GetParam();
    const Text field = AsciiText(c.field); // the element's views point into it
    const ParsedElement element = ParseElement(field);
    EXPECT_EQ(TextToBytes(Text(element.ElementTag)), c.tag);
    EXPECT_EQ(element.ElementIndex, c.index);
    EXPECT_EQ(TextToBytes(Text(element.ElementText)), c.text);
    // The number is read from the untrimmed text, so " 7 " must still give 7.
    EXPECT_EQ(element.ElementNumber(), c.number);
}

INSTANTIATE_TEST_SUITE_P(Fields, ParseElementTest, ::testing::ValuesIn(ElementCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParseElement, ValuePartIsCutTo999Characters)
{
    // 998 characters and the "<" of the closing tag fit; with 999 the "<" is cut off.
    EXPECT_EQ(ParseElement(AsciiText("<Name>" + std::string(998, 'a') + "</Name>")).ElementText.size(), 998u);
    EXPECT_EQ(ParseElement(AsciiText("<Name>" + std::string(999, 'a') + "</Name>")).ElementText, u"");
    // An earlier "<" inside the kept part still ends the value.
    EXPECT_EQ(ParseElement(AsciiText("<Name>ab<" + std::string(2000, 'c') + "</Name>")).ElementText, u"ab");
}

TEST(ParseElement, ValueOfEveryLengthEndsAtTheLastOpening)
{
    // Every length up to a few search steps, so the closing tag's "<" is found at any alignment.
    for (size_t length = 0; length <= 40; ++length) {
        SCOPED_TRACE(length);
        const std::string value(length, 'v');
        const Text field = AsciiText("<Name>" + value + "</Name>");
        EXPECT_EQ(TextToBytes(Text(ParseElement(field).ElementText)), value);
        // With no "<" behind the value there is nothing to end it, so the text is empty whatever
        // its length.
        const Text unclosed = AsciiText("<Name>" + value);
        EXPECT_EQ(ParseElement(unclosed).ElementText, u"");
    }
}

TEST(ParseElement, QuestionMarkAnywhereRejectsTheField)
{
    // Every position, so fields of any length and any alignment are searched to the end.
    const std::string field = "<MicroFinish>36062340</MicroFinish>";
    // The loop includes field.size() itself, which puts the mark behind the last character;
    // appending from that position adds nothing and is allowed.
    for (size_t at = 0; at <= field.size(); ++at) {
        SCOPED_TRACE(at);
        // Built in order: GCC 12 warns (-Wrestrict) on an insert in optimised builds.
        std::string marked = field.substr(0, at);
        marked += '?';
        marked.append(field, at);
        EXPECT_EQ(ParseElement(AsciiText(marked)).ElementTag, u"");
    }
    // Counter-check that the unmarked field parses, so the empty tags above are due to the
    // question mark.
    EXPECT_EQ(ParseElement(AsciiText(field)).ElementTag, u"MicroFinish");
}

TEST(ParseElement, ReusedResultHoldsNothingOfThePreviousElement)
{
    ParsedElement element;
    ParseElement(u"<MicroInterval2>12345678</MicroInterval2>", element);
    // The rejected field must also reset the index 2 and the number left by the first call, not
    // just the tag and the text.
    ParseElement(u"<Notes>Why?</Notes>", element);
    EXPECT_EQ(element.ElementTag, u"");
    EXPECT_EQ(element.ElementIndex, 0);
    EXPECT_EQ(element.ElementText, u"");
    EXPECT_EQ(element.ElementNumber(), 0);
}

// The split as its rules read, one field at a time.
std::vector<Text> PlainSplit(const Text& line)
{
    std::vector<Text> fields;
    size_t rest = 0;
    // rest and end bound the part of the line still to be split. The first field is not cut, since
    // the limit applies to what follows a bar.
    size_t end = line.size();
    while (fields.size() < MaxReplyFields) {
        // This also holds for an empty rest, which is how a bar at the very end adds no field.
        if (std::all_of(line.begin() + static_cast<std::ptrdiff_t>(rest), line.begin() + static_cast<std::ptrdiff_t>(end), IsBlank))
            break;
        // find searches the whole line, so a bar beyond the cut has to be treated as if there were
        // none.
        size_t bar = line.find(u'|', rest);
        if (bar == Text::npos || bar > end)
            bar = end;
        fields.push_back(line.substr(rest, bar - rest));
        if (bar == end)
            break;
        rest = bar + 1;
        // For "1|", 99998 x and "|tail", rest is 2 and end becomes 100001, just behind the second
        // bar. Since end - rest is one of the two limits, end can only shrink, and characters cut
        // off once do not come back.
        end = rest + std::min<size_t>(end - rest, 99999);
    }
    return fields;
}

TEST(SplitReply, FieldsAndElementsOfRandomLinesAsTheRulesRead)
{
    // Lines made mostly of the characters that shape a reply, at every length
    // over a few blocks of the split's scan, so each lands at every position;
    // and characters above 255 that share a byte with them, which are none.
    const char16_t alphabet[] = u"|||<<>>??  \tab1/\u017C\u3C3C\uFF3E\u803F";
    // A fixed seed gives the same lines on each run, so a failure can be repeated.
    uint32_t seed = 2024;
    // Unsigned arithmetic wraps around without undefined behaviour, and the shift takes the upper
    // bits, as the low bits of such a generator repeat after short periods.
    const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
    std::vector<Text> lines;
    for (size_t length = 0; length <= 300; ++length) {
        for (int copy = 0; copy < 4; ++copy) {
            Text line;
            // The modulus leaves out the last array entry, the terminating zero of the literal.
            for (size_t i = 0; i < length; ++i)
                line += alphabet[next() % (std::size(alphabet) - 1)];
            lines.push_back(line);
        }
    }
    // Past the length that is split in one pass, and a field over many blocks.
    lines.push_back(u"<a>" + Text(100010, u'x') + u"</a>|<b>1</b>");
    lines.push_back(u"1|<Name>" + Text(5000, u'n') + u"</Name>|<Bib>7</Bib>  ");

    const auto reply = std::make_unique<SplitReplyType>();
    ParsedElement element;
    for (const Text& line : lines) {
        SCOPED_TRACE(TextToUtf8(line.substr(0, 300)));
        SplitReply(line, *reply);
        const std::vector<Text> fields = PlainSplit(line);
        ASSERT_EQ(reply->ReplyFieldCount, static_cast<int>(fields.size()));
        for (int i = 1; i <= reply->ReplyFieldCount; ++i) {
            SCOPED_TRACE(i);
            ASSERT_EQ(Text(reply->Field(i)), fields[static_cast<size_t>(i - 1)]);
            const ParsedElement parsed = ParseElement(reply->Field(i));
            reply->Element(i, element);
            ASSERT_EQ(element.ElementTag, parsed.ElementTag);
            ASSERT_EQ(element.ElementIndex, parsed.ElementIndex);
            ASSERT_EQ(element.ElementText, parsed.ElementText);
            // Comparing the addresses shows that both ways return a view of the same characters in
            // the reply, not merely equal text.
            ASSERT_EQ(element.ElementText.data(), parsed.ElementText.data());
        }
        // One past the last field must clear the element, which still holds the values of the
        // field read before.
        reply->Element(reply->ReplyFieldCount + 1, element);
        EXPECT_EQ(element.ElementTag, u"");
        EXPECT_EQ(element.ElementText, u"");
    }
}

TEST(RequestLine, DecimalDigitsAndCrLf)
{
    EXPECT_EQ(RequestLine(0), std::string("0\r\n"));
    EXPECT_EQ(RequestLine(1043), std::string("1043\r\n"));
    EXPECT_EQ(RequestLine(-7), std::string("-7\r\n"));
    // The smallest int64 has no positive counterpart, so writing it by first changing the sign
    // would overflow.
    EXPECT_EQ(RequestLine(INT64_MIN), std::string("-9223372036854775808\r\n"));
}

} // namespace
