// Templates of the core's texts: filled in order, and what is filled in is
// never read as a template itself (a reason from the wire may hold "%1").

#include <gtest/gtest.h>

#include "base/Translatable.h"

namespace {
TEST(FillTemplate, FillsPlaceholdersOnceAndLeavesTheRest)
{
    struct Case {
        const char16_t* pattern;
        std::initializer_list<Text> values;
        const char16_t* filled;
    };
    const Case cases[] = {
        {u"Lost at %1", {u"10:42:13"}, u"Lost at 10:42:13"},
        {u"%2, then %1", {u"a", u"b"}, u"b, then a"},
        {u"%1: %2", {u"at", u"100% sure %2"}, u"at: 100% sure %2"},
        {u"%3 stays, 50% too", {u"x"}, u"%3 stays, 50% too"},
        {u"ends in %", {}, u"ends in %"},
    };
    for (const Case& test : cases)
        EXPECT_EQ(FillTemplate(test.pattern, test.values), Text(test.filled));
}
} // namespace
