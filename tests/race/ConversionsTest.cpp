/*
 * Holds the conversions between the race's values and their texts to exact results: padded
 * numbers, race times, scrambled audit lines and comma lists. Many tests are tables of a label, a
 * converted text and the expected one, which a shared helper compares under that label. Race times
 * are also compared with a second, slower way of composing them, and audit texts are scrambled and
 * read back. The tests of stored timing lines start from eight filled lines and a copy of them, so
 * that a change to the wrong line shows.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "race/Conversions.h"
#include "race/TimeTexts.h"
#include "race/RaceDatabase.h"

namespace {

// The conversion runs while the table is being built, so one that throws ends the test before any
// label is traced.
struct TextCase {
    const char* label;
    Text actual;
    Text expected;
};

void ExpectAll(const std::vector<TextCase>& cases)
{
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(TextToUtf8(c.actual), TextToUtf8(c.expected));
    }
}

// Twenty different characters, A (0x41) to T (0x54), so a result shows which key position was
// used. With any other length the default key would be used instead.
const Text TestKey = u"ABCDEFGHIJKLMNOPQRST";

} // namespace

TEST(Conversions, FixedWidthNumberTexts)
{
    // A number too wide for its field keeps its start, sign included, while a race time keeps its
    // end. Width 0 means no fixed width for IntToText.
    ExpectAll({
        {"pad shorter text", PadLeft(u"abc", 5), u"  abc"},
        {"pad cuts longer text to its start", PadLeft(u"abcdef", 4), u"abcd"},
        {"pad exact width", PadLeft(u"abcd", 4), u"abcd"},
        {"no spaces for 0", Spaces(0), u""},
        {"no spaces for negative count", Spaces(-3), u""},
        {"int wider than width is cut", IntToText(12345, 3), u"123"},
        {"int padded", IntToText(7, 3), u"  7"},
        {"negative int padded", IntToText(-42, 5), u"  -42"},
        {"negative int cut keeps sign", IntToText(-1234, 3), u"-12"},
        {"width 0 leaves int whole", IntToText(12345, 0), u"12345"},
        {"blank for zero", IntToTextOrBlank(0, 4), u"    "},
        {"non-zero not blank", IntToTextOrBlank(5, 3), u"  5"},
        {"zero padded 5", IntToZeroPadded(5, 2), u"05"},
        {"zero padded 7", IntToZeroPadded(7, 3), u"007"},
        {"zero padded cut", IntToZeroPadded(123, 2), u"12"},
    });
}

TEST(Conversions, FixedPointTextIsExactForEveryValue)
{
    // The sign has to come from the whole value: -5 with two decimals has the whole part 0, which
    // would lose it. INT32_MIN cannot be negated within 32 bits.
    ExpectAll({
        {"1234", FixedPointToText(1234, 2), u"12.34"},
        {"5", FixedPointToText(5, 2), u"0.05"},
        {"0", FixedPointToText(0, 2), u"0.00"},
        {"-250", FixedPointToText(-250, 2), u"-2.50"},
        {"-5", FixedPointToText(-5, 2), u"-0.05"},
        {"largest", FixedPointToText(INT32_MAX, 2), u"21474836.47"},
        {"smallest has no positive counterpart", FixedPointToText(INT32_MIN, 2), u"-21474836.48"},
        {"no point without decimals", FixedPointToText(42, 0), u"42"},
        {"three decimals", FixedPointToText(7, 3), u"0.007"},
    });
}

TEST(Conversions, CapitalizeWordsTouchesOnlyAsciiLettersAtWordStarts)
{
    // In these cases a space or a hyphen starts a new word, and nothing else does.
    ExpectAll({
        {"apostrophe does not start a word", CapitalizeWords(u"o'neil-smith anne"), u"O'neil-Smith Anne"},
        {"non-ASCII letter stays", CapitalizeWords(u"\u00e9lan vital"), u"\u00e9lan Vital"},
        {"repeated spaces", CapitalizeWords(u"  two  words"), u"  Two  Words"},
        {"tab is no word break", CapitalizeWords(u"a\tb"), u"A\tb"},
        {"empty", CapitalizeWords(u""), u""},
    });
}

TEST(Conversions, FormatRaceTime)
{
    // Hundredths are cut, never rounded, so 999 ms is 0.99 and not 1.00. Too narrow a width drops
    // characters from the front: 1:02:03.45 at width 8 reads 02:03.45.
    ExpectAll({
        {"no time is empty, not padded", FormatRaceTime(0, 8), u""},
        {"seconds", FormatRaceTime(5437, 8), u"    5.43"},
        {"thousandths cut", FormatRaceTime(999, 8), u"    0.99"},
        {"two-digit seconds", FormatRaceTime(12340, 8), u"   12.34"},
        {"minutes", FormatRaceTime(62345, 8), u" 1:02.34"},
        {"whole minute", FormatRaceTime(60000, 8), u" 1:00.00"},
        {"two-digit minutes", FormatRaceTime(723450, 8), u"12:03.45"},
        {"hours fall outside width 8", FormatRaceTime(3723450, 8), u"02:03.45"},
        {"hours shown when wide enough", FormatRaceTime(3723450, 11), u" 1:02:03.45"},
        {"wider width pads", FormatRaceTime(5437, 12), u"        5.43"},
        {"narrow width keeps the end", FormatRaceTime(62345, 5), u"02.34"},
    });
}

// The time composed from its parts as the padding functions make them, to
// hold the one built in place to every value and width.
Text ComposedRaceTime(int32_t ms, int width)
{
    if (ms == 0)
        return {};
    // Widened before the sign is turned, as -INT32_MIN does not fit in 32 bits.
    const int64_t total = ms < 0 ? -int64_t{ms} : ms;
    const int64_t h = total / 3600000;
    const int64_t m = total / 60000 % 60;
    const int64_t s = total / 1000 % 60;
    Text clock;
    // Each branch makes eight characters, blanks standing for the missing parts, so with the
    // hundredths the text is 11 long. 62345 ms gives three blanks, then " 1:02", then ".34".
    if (h > 0)
        clock = IntToText(h, 2) + u":" + IntToZeroPadded(m, 2) + u":" + IntToZeroPadded(s, 2);
    else if (m > 0)
        clock = Spaces(3) + IntToText(m, 2) + u":" + IntToZeroPadded(s, 2);
    else
        clock = Spaces(6) + IntToText(s, 2);
    Text result = clock + u"." + IntToZeroPadded(total % 1000 / 10, 2);
    if (ms < 0) {
        // The sign takes the blank before the first digit, which keeps the length. Ten hours, as
        // in -36000000 ms, leave no blank, so the sign goes in front and the text grows to 12.
        const size_t firstDigit = result.find_first_not_of(u' ');
        if (firstDigit > 0)
            result[firstDigit - 1] = u'-';
        else
            result.insert(0, 1, u'-');
    }
    const auto length = static_cast<int>(result.size());
    if (length < width)
        return Spaces(width - length) + result;
    // The end is kept. Width -1 needs the test for width > 0, because substr would be asked to
    // start past the end of the text and throw.
    if (length > width)
        return width > 0 ? result.substr(static_cast<size_t>(length - width)) : Text();
    return result;
}

TEST(Conversions, FormatRaceTimeEqualsItsPartsForEveryRangeAndWidth)
{
    // Values on both sides of the points where a digit or a part is added, and both ends of the
    // range. 3599999999 / 10 is worked out in 64 bits and gives 359999999, the last millisecond
    // before 100 hours.
    const int32_t times[] = {1, 9, 10, 999, 1000, 9999, 59999, 60000, 599999, 3599999, 3600000, 35999999,
                             360000000, 3599999999 / 10, INT32_MAX, -1, -5437, -62345, -723450, -3723450,
                             -36000000, -360000000, INT32_MIN};
    for (const int32_t ms : times) {
        for (int width = -1; width <= 14; ++width) {
            SCOPED_TRACE(std::to_string(ms) + " width " + std::to_string(width));
            EXPECT_EQ(TextToUtf8(FormatRaceTime(ms, width)), TextToUtf8(ComposedRaceTime(ms, width)));
        }
    }
}

TEST(Conversions, UnscrambleUsesKeyCharactersFromElementIndex)
{
    // Each pair of hex digits is XORed with one key character, starting at the element's number,
    // so zeros give the key itself. In 00001 the last 1 stands alone and meets E: 0x45 ^ 0x01 is
    // 0x44, D.
    ExpectAll({
        {"empty", UnscrambleAuditText(3, u"", TestKey), u""},
        {"element 3 starts at key character 3", UnscrambleAuditText(3, u"0000", TestKey), u"CD"},
        {"key wraps after character 20", UnscrambleAuditText(20, u"0000", TestKey), u"TA"},
        {"single last character read alone", UnscrambleAuditText(3, u"00001", TestKey), u"CDD"},
        {"lower-case hex", UnscrambleAuditText(1, u"0f0F", TestKey), u"NM"},
        {"byte above 127", UnscrambleAuditText(1, u"FF", TestKey), u"\u00be"},
    });
}

TEST(Conversions, ScrambleWritesUpperCaseHexAndRoundTrips)
{
    // L is 0x4C and key character 3 is C, 0x43; their XOR is 0x0F, written with its leading zero.
    EXPECT_EQ(ScrambleAuditText(3, u"L", TestKey), u"0F");

    const std::vector<Text> texts = {
        u"",
        u"Start 10:00:01.2345 manual",
        u"a text longer than the twenty characters of the key",
        u"Zeit \u00e9 \u00ff",
    };
    for (const Text& key : {TestKey, Text(DefaultAuditKey)}) {
        // From 20 the key wraps after one character; the long text makes it wrap from each start.
        for (int n : {1, 7, 20}) {
            for (const Text& text : texts) {
                SCOPED_TRACE(TextToUtf8(key) + " n=" + std::to_string(n) + " " + TextToUtf8(text));
                const Text hex = ScrambleAuditText(n, text, key);
                EXPECT_EQ(hex.size(), text.size() * 2);
                EXPECT_EQ(UnscrambleAuditText(n, hex, key), text);
            }
        }
    }
}

TEST(Conversions, ScrambleRefusesCharactersWiderThanAByte)
{
    // Two hex digits hold one byte, so U+20AC is refused instead of being cut to its low byte.
    EXPECT_THROW(ScrambleAuditText(1, u"ok \u20ac", TestKey), RangeCheckError);
}

TEST(Conversions, KeyOfWrongLengthFallsBackToDefault)
{
    const Text hex = ScrambleAuditText(5, u"audit line", DefaultAuditKey);
    // Empty, too short and one character too long: only the length decides.
    for (const Text& key : {Text(), Text(u"short"), TestKey + u"X"}) {
        SCOPED_TRACE(TextToUtf8(key));
        EXPECT_EQ(UnscrambleAuditText(5, hex, key), u"audit line");
    }
}

TEST(Conversions, BadHexPairRaisesConvertErrorNamingThePair)
{
    struct Case {
        Text hex;
        const char* message;
    };
    // Common number parsers accept a leading blank, a sign or 0x, so each is tried here. A last
    // character without a partner is named alone, as in $G. U+0130 has the low byte 0x30, the
    // digit 0, so a decoder that narrowed characters to bytes would let it pass.
    const Case cases[] = {
        {u"zz", "''$zz'' is not a valid integer value"},
        {u"41zz41", "''$zz'' is not a valid integer value"},
        {u" 1", "''$ 1'' is not a valid integer value"},
        {u"+1", "''$+1'' is not a valid integer value"},
        {u"1-", "''$1-'' is not a valid integer value"},
        {u"0x", "''$0x'' is not a valid integer value"},
        {u"00G", "''$G'' is not a valid integer value"},
        // Long lines are decoded many characters at a time: a bad one among them is found too.
        {Text(20, u'4') + u"4G" + Text(10, u'0'), "''$4G'' is not a valid integer value"},
        {Text(6, u'0') + u"\u0130" + Text(17, u'0'), "''$\u01300'' is not a valid integer value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(TextToUtf8(c.hex));
        try {
            UnscrambleAuditText(1, c.hex, TestKey);
            ADD_FAILURE() << "no error";
        } catch (const ConvertError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
        // Decoding into a field that holds a line already leaves the line alone.
        Text field = u"kept";
        // 41zz41 begins with a good pair, so a decoder that wrote to the field as it went would
        // fail here.
        EXPECT_THROW(UnscrambleAuditText(1, c.hex, TestKey, field), ConvertError);
        EXPECT_EQ(field, u"kept");
    }
}

TEST(Conversions, SplitCommaList)
{
    struct Case {
        Text text;
        std::vector<Text> items;
    };
    // Blanks inside an item are kept, and a blank item between commas counts. After the last comma
    // an empty or blank rest makes no item, and items past the fifth are dropped.
    const Case cases[] = {
        {u"12,,34", {u"12", u"", u"34"}},
        {u"a, b", {u"a", u" b"}},
        {u"abc", {u"abc"}},
        {u"x,", {u"x"}},
        {u",x", {u"", u"x"}},
        {u"a,  ", {u"a"}},
        {u"a, ,b", {u"a", u" ", u"b"}},
        {u"1,2,3,4,5,6,7", {u"1", u"2", u"3", u"4", u"5"}},
        {u"", {}},
        {u" \t ", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(TextToUtf8(c.text));
        const CommaListItems list = SplitCommaList(c.text);
        ASSERT_EQ(list.Count, static_cast<int>(c.items.size()));
        for (size_t i = 0; i < c.items.size(); ++i)
            EXPECT_EQ(list.Items[i], c.items[i]) << "item " << i + 1;
        // Places past Count must be empty too, so reading all of them is well defined.
        for (size_t i = c.items.size(); i < list.Items.size(); ++i)
            EXPECT_EQ(list.Items[i], u"") << "item " << i + 1;
    }
}

class StoreTimingLineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each line gets all five items, its number in the first, so an item wrongly kept, cleared
        // or moved to another line is seen.
        for (int n = 1; n <= 8; ++n) {
            // Appended: GCC 12 warns (-Wrestrict) on u"b" + ... in optimised builds.
            Text line = u"b";
            line += DecimalText(n);
            line += u",r1,r2,c,name";
            StoreTimingLine(lines, n, line);
        }
        before = lines;
    }
    TimingLinesType lines;
    TimingLinesType before;
};

TEST_F(StoreTimingLineTest, EmptyTextEmptiesOnlyThatLine)
{
    StoreTimingLine(lines, 3, u"");
    for (int item = 1; item <= 5; ++item)
        EXPECT_EQ(lines[3].Items[item], u"") << "item " << item;
    for (int n : {1, 2, 4, 5, 6, 7, 8})
        EXPECT_EQ(lines[n], before[n]) << "line " << n;
}

TEST_F(StoreTimingLineTest, ShorterListClearsTheItemsItDoesNotCarry)
{
    // Items 3 to 5 held r2, c and name from the setup; they must not remain beside the new values.
    // The blank before 45.67 stays.
    StoreTimingLine(lines, 8, u"17, 45.67");
    EXPECT_EQ(lines[8].Items[1], u"17");
    EXPECT_EQ(lines[8].Items[2], u" 45.67");
    for (int item = 3; item <= 5; ++item)
        EXPECT_EQ(lines[8].Items[item], u"") << "item " << item;
}

TEST_F(StoreTimingLineTest, LineOutsideOneToEightChangesNothing)
{
    // Numbers just outside either end are ignored without an error, and the whole set is compared,
    // as a stray write could land in any line.
    for (int n : {9, 0, -1}) {
        StoreTimingLine(lines, n, u"x,y");
        EXPECT_EQ(lines, before) << "line " << n;
    }
}
