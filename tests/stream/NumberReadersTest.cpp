/*
 * Pins how field text becomes an integer. Two tables drive parameterized tests, one for the 64-bit
 * reader and one for the 32-bit reader, and each row names its own test. Refused text is expected
 * to give 0, so a 0 in a table usually means "not a number" rather than a value read. Negatives
 * too low for 32 bits end in an exception, which a row cannot express, so they have a test of
 * their own. The range check and the space and digit helpers are tested last.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "base/Errors.h"
#include "stream/NumberReaders.h"

namespace {

// The text is narrow and widened by AsciiText in the test body, so rows should stay ASCII. gtest
// needs each name to be unique and made of letters and digits.
struct Int64Case {
    const char* name;
    std::string text;
    int64_t expected;
};

std::string Digits(size_t count, char digit = '7') { return std::string(count, digit); }

// The sign picks the rules. Without a leading "-", at most 18 characters are read; with it the
// length is free, but the "-" must come first, so " -5" gives 0. Rounding example: near
// 123456789012345678 doubles lie 16 apart, and the nearest is 123456789012345680.
// -9223372036854775809 would round to the smallest int64 as well, yet 0 is expected, so the range
// cannot be judged from the rounded double alone.
const Int64Case Int64Cases[] = {
    {"Plain", "123", 123},
    {"Negative", "-45", -45},
    {"LeadingZeros", "0045", 45},
    {"SpaceBefore", " 12", 12},
    {"SpaceAfter", "12 ", 12},
    {"NegativeSpaceAfter", "-5 ", -5},
    {"SpaceAfterMinus", "- 5", 0},
    {"Empty", "", 0},
    {"SpacesOnly", "    ", 0},
    {"LoneMinus", "-", 0},
    {"EighteenCharacters", "000000000000012345", 12345},
    {"EighteenDigitsExact", "100000000000000000", 100000000000000000},
    {"NineteenDigits", "1234567890123456789", 0},
    // The 18-character limit counts the spaces around the digits too.
    {"SpacesMakeNineteen", "  " + Digits(16, '1') + " ", 0},
    {"MinusFormHasNoLengthLimit", "-" + std::string(30, '0') + "5", -5},
    {"Letter", "12a", 0},
    {"Plus", "+5", 0},
    {"DecimalPoint", "1.5", 0},
    {"Comma", "1,5", 0},
    {"Tab", "\t12", 0},
    {"InnerSpace", "1 2", 0},
    {"SpaceBeforeMinus", " -5", 0},
    {"DoubleMinus", "--5", 0},
    // Digits go through a double: above 2^53 the nearest double wins, ties to even.
    {"EighteenDigitsRounded", "123456789012345678", 123456789012345680},
    {"TwoPow53PlusOne", "9007199254740993", 9007199254740992},
    {"TwoPow53PlusThree", "9007199254740995", 9007199254740996},
    {"NegativeTwoPow53PlusOne", "-9007199254740993", -9007199254740992},
    {"LargestNegative", "-9223372036854775808", std::numeric_limits<int64_t>::min()},
    {"RoundsToLargestNegative", "-9223372036854775807", std::numeric_limits<int64_t>::min()},
    {"BeyondInt64", "-9223372036854775809", 0},
    {"FarBeyondInt64", "-" + Digits(40), 0},
    // Only the first 99 characters after the "-" are checked; the reading stops at the space.
    {"CheckWindowEndsBeforeLetter", "-5" + std::string(98, ' ') + "x", -5},
    {"LetterInsideCheckWindow", "-5" + std::string(97, ' ') + "x", 0},
};

class TextToInt64Test : public ::testing::TestWithParam<Int64Case> {};

TEST_P(TextToInt64Test, Reads)
{
    EXPECT_EQ(TextToInt64(AsciiText(GetParam().text)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextToInt64Test, ::testing::ValuesIn(Int64Cases),
    [](const auto& info) { return std::string(info.param.name); });

struct Int32Case {
    const char* name;
    std::string text;
    int32_t expected;
};

// Unlike the 64-bit reader, this one also drops tabs and line ends around the number. Without a
// sign it reads at most nine digits, so 1234567890 gives 0 although it would fit, and no unsigned
// text can overflow. Negatives have no such limit and therefore need the range check.
const Int32Case Int32Cases[] = {
    {"SpacesAround", "  42 ", 42},
    {"OtherBlanksAround", "\t42\r\n", 42},
    {"Empty", "", 0},
    {"Plus", "+5", 0},
    {"DecimalPoint", "1.5", 0},
    {"Letter", "12a", 0},
    {"InnerSpace", "4 2", 0},
    {"NineDigits", "123456789", 123456789},
    {"TenDigits", "1234567890", 0},
    {"LeadingZerosCount", "000000000012", 0},
    {"LongNegative", "-1234567890", -1234567890},
    {"SmallestInt32", "-2147483648", std::numeric_limits<int32_t>::min()},
    {"NegativeZero", "-0", 0},
    {"LoneMinus", "-", 0},
    {"SpaceAfterMinus", "- 5", 0},
    {"CheckWindowEndsBeforeLetter", "-5" + std::string(98, ' ') + "x", -5},
    {"LetterInsideCheckWindow", "-5" + std::string(97, ' ') + "x", 0},
};

class TextToInt32Test : public ::testing::TestWithParam<Int32Case> {};

TEST_P(TextToInt32Test, Reads)
{
    EXPECT_EQ(TextToInt32(AsciiText(GetParam().text)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextToInt32Test, ::testing::ValuesIn(Int32Cases),
    [](const auto& info) { return std::string(info.param.name); });

// Two errors mark two limits: below 32 bits but within 64 bits it is RangeCheckError, below 64
// bits InvalidFloatError. TextToInt64 gives 0 for -9223372036854775809, where this reader throws.
TEST(TextToInt32, NegativesBelowTheRangeStopWithTheirError)
{
    EXPECT_THROW(TextToInt32(u"-2147483649"), RangeCheckError);
    // The space before the sign is dropped first, so this still counts as a negative number.
    EXPECT_THROW(TextToInt32(u" -99999999999 "), RangeCheckError);
    EXPECT_THROW(TextToInt32(u"-9223372036854775808"), RangeCheckError);
    EXPECT_THROW(TextToInt32(u"-9223372036854775809"), InvalidFloatError);
    EXPECT_THROW(TextToInt32(AsciiText("-" + Digits(40))), InvalidFloatError);
    // EXPECT_THROW discards the exception, so a second call is needed to read its message; that it
    // throws is asserted above.
    try {
        TextToInt32(u"-2147483649");
    } catch (const GlidepaneError& error) {
        EXPECT_STREQ(error.what(), "Range check error");
    }
}

TEST(CheckedInt32, AcceptsExactlyThe32BitRange)
{
    EXPECT_EQ(CheckedInt32(2147483647), 2147483647);
    EXPECT_EQ(CheckedInt32(-2147483648LL), std::numeric_limits<int32_t>::min());
    // One step past each end, where a plain narrowing would wrap 2147483648 to -2147483648.
    EXPECT_THROW(CheckedInt32(2147483648LL), RangeCheckError);
    EXPECT_THROW(CheckedInt32(-2147483649LL), RangeCheckError);
}

// A tab or carriage return at an end stays and also shields the space next to it, as in "\ta \r".
TEST(TrimSpaces, RemovesSpacesOnly)
{
    const struct {
        Text text;
        Text expected;
    } cases[] = {
        {u"   ", u""},
        {u" a b ", u"a b"},
        {u"", u""},
        {u"\ta \r", u"\ta \r"},
        {u"  x", u"x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(TextToUtf8(c.text));
        EXPECT_EQ(TrimSpaces(c.text), c.expected);
    }
}

// Empty text and spaces alone count as all digits, so a caller that needs a number must test for
// emptiness itself.
TEST(IsAllDigits, DigitsBetweenSpaces)
{
    const struct {
        Text text;
        bool expected;
    } cases[] = {
        {u"", true},
        {u"   ", true},
        {u" 0123456789 ", true},
        {u"1 2", false},
        {u"\t1", false},
        {u"-1", false},
        {u"\u0661", false}, // a digit, but not 0-9
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(TextToUtf8(c.text));
        EXPECT_EQ(IsAllDigits(c.text), c.expected);
    }
}

} // namespace
