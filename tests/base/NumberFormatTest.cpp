#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "base/NumberFormat.h"

namespace {

TEST(TwoDigits, PadsToTwoAndNeverCuts)
{
    const struct {
        int64_t value;
        const char16_t* text;
    } cases[] = {
        {0, u"00"},
        {5, u"05"},
        {9, u"09"},
        {10, u"10"},
        {59, u"59"},
        {99, u"99"},
        {100, u"100"},
        {12345, u"12345"},
        // The sign counts as a character, so a single negative digit gets no zero.
        {-5, u"-5"},
        {-12, u"-12"},
        {std::numeric_limits<int64_t>::min(), u"-9223372036854775808"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(TwoDigits(c.value), c.text);
    }
}

} // namespace
