// The reply's sequence number: what the reader gives, unless the number is
// one the next request could not carry back exactly.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "stream/SequenceNumber.h"

namespace {

struct SequenceCase {
    const char* name;
    std::string field;
    std::optional<int64_t> value; // none: cannot be followed
    const char* error = "";
};

// What counts is whether the number survives a double exactly. 100000000000000000 is far above
// 2^53 but exact, so it passes; 9007199254740993 would come back as 9007199254740992 and is
// refused. Nineteen characters are refused even when the value is 1, and the message then drops
// the leading zeros. Text that is no number still gives 0 without an error.
const SequenceCase SequenceCases[] = {
    {"Plain", "42", 42},
    {"SpacesAndZeros", " 0007 ", 7},
    {"NotANumberIsZero", "12a", 0},
    {"EmptyIsZero", "", 0},
    {"SpacesOnlyAreZero", "   ", 0},
    {"NegativeIsRead", "-3", -3},
    {"TwoToThe53", "9007199254740992", 9007199254740992},
    {"EighteenDigitsExact", "100000000000000000", 100000000000000000},
    {"RoundedPast2To53", "9007199254740993", std::nullopt, "Sequence number 9007199254740993 is too large to follow."},
    {"LargestInt64", "9223372036854775807", std::nullopt,
     "Sequence number 9223372036854775807 is too large to follow."},
    {"LeadingZerosPastEighteen", "0000000000000000001", std::nullopt, "Sequence number 1 is too large to follow."},
    {"HundredDigitsCut", std::string(100, '9'), std::nullopt,
     "Sequence number 999999999999999999999999999999... is too large to follow."},
};

class ReplySequenceTest : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(ReplySequenceTest, ReadsExactlyOrRefuses)
{
    const SequenceCase& c = GetParam();
    const Text field(c.field.begin(), c.field.end());
    // A row with a value must read without throwing; a row without one must throw, which the rest
    // of the body checks.
    if (c.value) {
        EXPECT_EQ(ReplySequence(field), *c.value);
        return;
    }
    try {
        ReplySequence(field);
        // Without this a call that returned normally would skip the catch and pass.
        ADD_FAILURE() << "no error";
    } catch (const UnfollowableSequenceError& error) {
        EXPECT_STREQ(error.what(), c.error);
    }
}

INSTANTIATE_TEST_SUITE_P(Fields, ReplySequenceTest, ::testing::ValuesIn(SequenceCases),
                         [](const ::testing::TestParamInfo<SequenceCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
