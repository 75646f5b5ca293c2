// Replaying a saved raw data log: which lines are served, in which order,
// and how fast.

#include <gtest/gtest.h>

#include "LogReplay.h"
#include "SimClients.h"

namespace {

// A log as the View Data window shows it, with the lines a replay skips.
constexpr std::string_view SmallLog =
    "connected\n"
    "1|Software|<Software>QB</Software>\n"
    "2|ClearRace\r\n"
    "3|Header1|<Header>|<RaceName>Cup</RaceName>|<NumRuns>1</NumRuns>|</Header>\n"
    "3\n"
    "Software|<Software>QB</Software>\n"
    "\n"
    "9 |SCourse|<S>23,,,,</S>|<DNF>31</DNF>\n"
    "5|<Comp>|<CompID>5</CompID>|<Sex>M</Sex>\n"
    "9\n"
    "disconnected\n"
    "10|CurrentSex|<CurrentSex>2</CurrentSex>\n"
    "11|<Comp>|<CompID>6</CompID>|<Sex>M</Se"; // cut off mid-line by a crash

// Five lines survive. The bare 3 and 9 carry no reply, 5 comes after 9 and is not newer, and 11
// lacks its line end. The carriage return after ClearRace is removed, while the space in "9 "
// stays.
TEST(ReadRawDataLog, KeepsTheNewerReplyLinesExactly)
{
    const std::vector<LoggedReply> kept = ReadRawDataLog(SmallLog);
    std::vector<std::pair<int64_t, std::string>> got;
    for (const LoggedReply& r : kept)
        got.emplace_back(r.Sequence, r.Line);
    const std::vector<std::pair<int64_t, std::string>> expected = {
        {1, "1|Software|<Software>QB</Software>"},
        {2, "2|ClearRace"},
        {3, "3|Header1|<Header>|<RaceName>Cup</RaceName>|<NumRuns>1</NumRuns>|</Header>"},
        {9, "9 |SCourse|<S>23,,,,</S>|<DNF>31</DNF>"},
        {10, "10|CurrentSex|<CurrentSex>2</CurrentSex>"},
    };
    EXPECT_EQ(got, expected);
}

TEST(LogReplay, ServesTheLogToAClientAsRecorded)
{
    Journal journal;
    // A rate of 0 means no pacing: the single AdvanceTo(0) below releases the whole log.
    LogReplay replay(journal, ReadRawDataLog(SmallLog), 0);
    replay.AdvanceTo(0);
    EXPECT_TRUE(replay.Finished());

    PollingClient client;
    // Five exchanges bring the five kept lines, and the sixth finds nothing newer and ends the
    // poll.
    EXPECT_EQ(client.Poll(journal), 6);
    EXPECT_TRUE(client.State.IsQB());
    EXPECT_EQ(client.State.RaceData().CurrentSex, 2);
    EXPECT_EQ(client.State.RaceData().SexData[1].NonComp.Header.RaceName, u"Cup");
    EXPECT_EQ(client.State.TimingLines[1].Items[1], u"23");
    EXPECT_EQ(client.State.DNFBib, u"31");
}

TEST(LogReplay, ReleasesLinesAtTheGivenRate)
{
    Journal journal;
    LogReplay replay(journal, ReadRawDataLog(SmallLog), 2.0);
    // At two lines a second, the lines fall due at 0, 500, 1000, 1500 and 2000 ms. So 499 still
    // shows one line, 1999 shows four, and a much later time adds nothing after the fifth.
    const struct {
        int64_t ms;
        size_t served;
    } steps[] = {{0, 1}, {499, 1}, {500, 2}, {1999, 4}, {2000, 5}, {60000, 5}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.ms);
        replay.AdvanceTo(step.ms);
        EXPECT_EQ(journal.Size(), step.served);
    }
    EXPECT_TRUE(replay.Finished());
    // With no line left to release, the next event time is -1.
    EXPECT_EQ(replay.NextEventMs(), -1);
}

} // namespace
