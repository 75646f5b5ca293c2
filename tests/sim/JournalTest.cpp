// The journal's answers: the smallest sequence above N, the short closing
// answer, re-stamping on change, removal, and the long-history mode.

#include <gtest/gtest.h>

#include "Journal.h"

namespace {

// Four items stamped 1..4: a, b, c, d.
class JournalOfFour : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* key : {"a", "b", "c", "d"})
            journal.Put(key, u"Type|" + AsciiText(key));
    }
    Journal journal;
};

TEST_F(JournalOfFour, AnswersTheSmallestSequenceAboveTheRequest)
{
    const struct {
        int64_t request;
        std::string answer;
    } cases[] = {
        {0, "1|Type|a"}, {-7, "1|Type|a"}, {1, "2|Type|b"}, {3, "4|Type|d"},
        // nothing newer: the last number alone, which is not newer either
        {4, "4"}, {1000, "4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        EXPECT_EQ(journal.Answer(c.request), c.answer);
    }
}

TEST_F(JournalOfFour, AChangedItemMovesToTheEndUnderANewNumber)
{
    EXPECT_EQ(journal.Put("b", u"Type|b2"), 5);
    // A client that had everything up to 4 gets only the new b ...
    EXPECT_EQ(journal.Answer(4), "5|Type|b2");
    // ... and one that had only a skips the old b, which is gone.
    EXPECT_EQ(journal.Answer(1), "3|Type|c");
    EXPECT_EQ(journal.Size(), 4u);
}

TEST_F(JournalOfFour, AnUnchangedItemKeepsItsNumber)
{
    EXPECT_EQ(journal.Put("c", u"Type|c"), 3);
    EXPECT_EQ(journal.LastSequence(), 4);
    EXPECT_EQ(journal.Answer(4), "4");
}

TEST_F(JournalOfFour, ARemovedItemIsNoLongerServed)
{
    EXPECT_TRUE(journal.Remove("b"));
    EXPECT_FALSE(journal.Remove("b"));
    EXPECT_EQ(journal.Answer(1), "3|Type|c");
    // Removing the newest item leaves nothing above 3; the answer stays short.
    journal.Remove("d");
    EXPECT_EQ(journal.Answer(3), "4");
}

TEST(Journal, TheShortAnswerStaysWithinTwentyCharacters)
{
    Journal journal;
    EXPECT_EQ(journal.Answer(0), "0");
    journal.AppendLine(INT64_MAX, "x");
    EXPECT_LE(journal.Answer(INT64_MAX).size(), 20u);
}

TEST(Journal, EveryMessageModeKeepsEachPutAsItsOwnItem)
{
    Journal journal(Journal::Mode::EveryMessage);
    journal.Put("course", u"SCourse|<S>1</S>");
    journal.Put("course", u"SCourse|<S>1</S>");
    journal.Put("course", u"SCourse|<S>2</S>");
    EXPECT_EQ(journal.Lines(), (std::vector<std::string>{"1|SCourse|<S>1</S>", "2|SCourse|<S>1</S>", "3|SCourse|<S>2</S>"}));

    journal.TruncateTo(2);
    EXPECT_EQ(journal.Answer(1), "2|SCourse|<S>1</S>");
    EXPECT_EQ(journal.Answer(2), "2");
}

TEST(Journal, AppendedLinesKeepTheirOwnTextAndOrder)
{
    Journal journal;
    journal.AppendLine(57, "57 |Software|<Software>QB</Software>");
    journal.AppendLine(90, "90|ClearRace");
    EXPECT_EQ(journal.Answer(0), "57 |Software|<Software>QB</Software>");
    EXPECT_EQ(journal.Answer(57), "90|ClearRace");
    EXPECT_THROW(journal.AppendLine(90, "90|again"), std::invalid_argument);
}

TEST(RequestedSequence, ReadsPlainIntegersAndTreatsAnythingElseAsZero)
{
    const struct {
        std::string line;
        int64_t sequence;
    } cases[] = {
        {"1043", 1043}, {"0", 0}, {"-5", -5}, {" 12\r", 12}, {"", 0}, {"abc", 0},
        {"12a", 0}, {"1 2", 0}, {"+5", 0}, {"99999999999999999999", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(RequestedSequence(c.line), c.sequence);
    }
}

} // namespace
