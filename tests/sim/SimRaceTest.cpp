// The simulated race as the program receives it: run to the end through
// the in-process poll, it must hold both genders with both runs, every
// kind of status, the second-run order and the course status lines; a
// client that joins late must end with the same race as one that followed
// it all along.

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

#include "SimClients.h"
#include "SimRace.h"

namespace {

// Race time between two polls. Changes within the same four seconds reach the client together, and
// an item changed twice in that time is seen only in its latest form.
constexpr int64_t StepMs = 4000;
// A bound of one simulated day, 21,600 steps, so a race that never finishes fails the test instead
// of hanging it.
constexpr int64_t RaceLimitMs = int64_t{24} * 3600 * 1000;

// Plays the race to its end, polling after every step of race time.
void FollowToEnd(SimRace& race, const Journal& journal, PollingClient& client)
{
    for (int64_t ms = 0; !race.Finished() && ms < RaceLimitMs; ms += StepMs) {
        race.AdvanceTo(ms);
        client.Poll(journal);
    }
    ASSERT_TRUE(race.Finished());
    client.Poll(journal);
}

// Cuts to hundredths of a second before giving milliseconds: 61,239,999 microseconds become 6123
// hundredths, so 61230. Meaningful only for a run with both a start and a finish.
int32_t RunTimeMs(const TimeType& run)
{
    return static_cast<int32_t>((run.MicroFinish - run.MicroStart) / 10000 * 10);
}

// The race is played once and shared by the tests of this suite, which only read the result. A
// test that polled or changed the follower would alter what the later ones see.
class FinishedRace : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The race writes into the journal and so is made after it; teardown deletes in the
        // reverse order.
        journal = new Journal;
        race = new SimRace(*journal, SimRaceOptions{});
        follower = new PollingClient;
        FollowToEnd(*race, *journal, *follower);
    }
    static void TearDownTestSuite()
    {
        delete follower;
        delete race;
        delete journal;
    }

    static const SexType& Gender(int sex) { return follower->State.RaceData().SexData[sex]; }

    static Journal* journal;
    static SimRace* race;
    static PollingClient* follower;
};

Journal* FinishedRace::journal = nullptr;
SimRace* FinishedRace::race = nullptr;
PollingClient* FinishedRace::follower = nullptr;

TEST_F(FinishedRace, HoldsBothGendersWithEveryKindOfStatus)
{
    EXPECT_TRUE(follower->State.IsQB());
    // A value is recorded only when the current gender differs from the last one recorded, so this
    // also rules out a return to the men after the ladies. The leading 0 is the state before a
    // gender was set.
    EXPECT_EQ(follower->SexesSeen, (std::vector<int>{0, 1, 2})) << "men first, then ladies";
    for (int sex = 1; sex <= 2; ++sex) {
        SCOPED_TRACE(sex);
        const SexType& g = Gender(sex);
        EXPECT_EQ(g.CompetitorCount, 40) << "the entry made twice is scratched";
        EXPECT_EQ(g.NonComp.Header.NumRuns, 2);
        EXPECT_EQ(g.NonComp.Header.RaceType, 3);
        // Indexed by run number, 1 and 2; element 0 stays unused.
        std::set<int> statuses[3];
        for (int slot = 1; slot <= g.CompetitorCount; ++slot) {
            const QBCompetitorType& c = g.Competitors[slot];
            for (int run = 1; run <= 2; ++run) {
                const TimeType& t = c.Time[run];
                statuses[run].insert(t.Status);
                if (t.Status == 1) {
                    EXPECT_GE(RunTimeMs(t), 55000);
                    EXPECT_LE(RunTimeMs(t), 75000);
                    // Together these six checks fix one order down the course: start, first
                    // interval, speed trap in, speed trap out, second interval, finish.
                    EXPECT_GT(t.MicroInterval[1], t.MicroStart);
                    EXPECT_GT(t.MicroInterval[2], t.MicroInterval[1]);
                    EXPECT_GT(t.MicroFinish, t.MicroInterval[2]);
                    EXPECT_GT(t.MicroStartOfSpeed[1], t.MicroInterval[1]);
                    EXPECT_GT(t.MicroEndOfSpeed[1], t.MicroStartOfSpeed[1]);
                    EXPECT_LT(t.MicroEndOfSpeed[1], t.MicroInterval[2]);
                    EXPECT_EQ(t.Audit[1].substr(0, 6), u"Start ");
                }
                if (t.Status == 4) {
                    EXPECT_NE(t.GateNumber, 0);
                    EXPECT_FALSE(t.DSQRule.empty());
                    // The audit trail must hold this exact text, built from the gate and rule
                    // stored in the same run, so the two records cannot disagree.
                    const Text dsq = u"DSQ gate " + DecimalText(t.GateNumber) + u" rule " + t.DSQRule;
                    EXPECT_NE(std::find(t.Audit.items.begin(), t.Audit.items.end(), dsq), t.Audit.items.end());
                }
                if (t.Status == 2) {
                    EXPECT_EQ(t.MicroFinish, 0);
                }
            }
            // Only a clean first run leads to a second one.
            if (c.Time[1].Status != 1) {
                // Compared with a whole blank record, so a stray start time or audit entry would
                // fail as well as a status.
                EXPECT_TRUE(c.Time[2] == TimeType{});
            }
        }
        // Exact sets: a missing status fails, and so does an unexpected one. Status 5, for those
        // who did not qualify, may appear in the second run only.
        EXPECT_EQ(statuses[1], (std::set<int>{0, 1, 2, 4}));
        EXPECT_EQ(statuses[2], (std::set<int>{0, 1, 2, 4, 5}));
    }
}

TEST_F(FinishedRace, SecondRunStartsTheBestThirtyInReverseThenTheRest)
{
    for (int sex = 1; sex <= 2; ++sex) {
        SCOPED_TRACE(sex);
        const SexType& g = Gender(sex);
        std::vector<const QBCompetitorType*> qualified;
        int32_t slowestQualifier = 0;
        // Starts at the largest value so that the first non-qualifier found replaces it.
        int32_t fastestNonQualifier = INT32_MAX;
        for (int slot = 1; slot <= g.CompetitorCount; ++slot) {
            const QBCompetitorType& c = g.Competitors[slot];
            if (c.Time[1].Status != 1)
                continue;
            if (c.Time[2].Status == 5) {
                fastestNonQualifier = std::min(fastestNonQualifier, RunTimeMs(c.Time[1]));
            } else {
                qualified.push_back(&c);
                slowestQualifier = std::max(slowestQualifier, RunTimeMs(c.Time[1]));
            }
        }
        EXPECT_GT(qualified.size(), 30u);
        // Equality is allowed because two racers can share the same hundredth on either side of
        // the cut.
        EXPECT_LE(slowestQualifier, fastestNonQualifier) << "the slowest first runs do not qualify";

        // Equal times are ordered by the lower CompID, which gives one definite order to compare
        // with.
        std::stable_sort(qualified.begin(), qualified.end(), [](auto a, auto b) {
            return std::pair(RunTimeMs(a->Time[1]), a->CompID) < std::pair(RunTimeMs(b->Time[1]), b->CompID);
        });
        // The thirtieth fastest now comes first and the fastest thirtieth; from the thirty-first
        // on, the order stays by time.
        std::reverse(qualified.begin(), qualified.begin() + 30);
        std::vector<int32_t> expected;
        std::vector<std::pair<int64_t, int32_t>> started;
        for (const QBCompetitorType* c : qualified) {
            // Absentees are dropped only after the reversal. If the thirtieth stays away, the
            // twenty-ninth starts first, and the thirty-first still follows the fastest.
            if (c->Time[2].MicroStart != 0) {
                expected.push_back(c->CompID);
                started.emplace_back(c->Time[2].MicroStart, c->CompID);
            }
        }
        // Sorting by start time gives the order in which they really left.
        std::sort(started.begin(), started.end());
        std::vector<int32_t> actual;
        for (const auto& s : started)
            actual.push_back(s.second);
        EXPECT_EQ(actual, expected);
        EXPECT_LT(expected.size(), qualified.size()) << "no qualifier stayed away from the second run";
    }
}

TEST_F(FinishedRace, TheCourseStatusShowedEveryRowAndTheDNFs)
{
    // Rows empty again as racers move on, so each row is checked over all the course states the
    // client received, not at the end.
    bool seen[9] = {};
    bool combined = false;
    for (const TimingLinesType& lines : follower->CourseSeen) {
        for (int n = 1; n <= 8; ++n)
            seen[n] = seen[n] || !lines[n].Items[1].empty();
        combined = combined || !lines[6].Items[4].empty();
    }
    for (int n = 1; n <= 8; ++n)
        EXPECT_TRUE(seen[n]) << "line " << n << " never filled";
    EXPECT_TRUE(combined) << "no finisher line with a combined time";
    // Finished bibs stay on the board while the race ends.
    const TimingLinesType& last = follower->State.TimingLines;
    EXPECT_TRUE(last[1].Items[1].empty());
    EXPECT_TRUE(last[3].Items[1].empty());
    EXPECT_FALSE(last[6].Items[1].empty());

    std::set<Text> dnfBibs(follower->DNFSeen.begin(), follower->DNFSeen.end());
    // The empty text means that no DNF was being announced.
    dnfBibs.erase(Text());
    EXPECT_GE(dnfBibs.size(), 3u);
    for (const Text& bib : dnfBibs) {
        bool someoneDidNotFinish = false;
        for (int sex = 1; sex <= 2; ++sex) {
            for (int slot = 1; slot <= Gender(sex).CompetitorCount; ++slot) {
                const QBCompetitorType& c = Gender(sex).Competitors[slot];
                // The announcement gives only a bib, so a DNF in either run of either gender
                // counts as its match.
                someoneDidNotFinish = someoneDidNotFinish || (c.Bib == bib && (c.Time[1].Status == 2 || c.Time[2].Status == 2));
            }
        }
        EXPECT_TRUE(someoneDidNotFinish) << "DNF announced for bib " << TextToUtf8(bib);
    }
}

// Competitors are paired by CompID, not by slot. Equal counts, with each of a's competitors found
// in b, leave no room for extra ones in b.
void ExpectSameRace(const RaceState& a, const RaceState& b)
{
    EXPECT_EQ(a.ConnectedSoftware, b.ConnectedSoftware);
    EXPECT_EQ(a.RaceData().CurrentSex, b.RaceData().CurrentSex);
    EXPECT_TRUE(a.TimingLines == b.TimingLines);
    for (int sex = 1; sex <= 2; ++sex) {
        SCOPED_TRACE(sex);
        const SexType& x = a.RaceData().SexData[sex];
        const SexType& y = b.RaceData().SexData[sex];
        EXPECT_TRUE(x.NonComp.Header == y.NonComp.Header);
        // Storage order is the order of first arrival, which differs.
        ASSERT_EQ(x.CompetitorCount, y.CompetitorCount);
        for (int i = 1; i <= x.CompetitorCount; ++i) {
            const QBCompetitorType& c = x.Competitors[i];
            int j = 1;
            while (j <= y.CompetitorCount && y.Competitors[j].CompID != c.CompID)
                ++j;
            // The search stops one past the count when nothing matches, so this must come before
            // the slot is read.
            ASSERT_LE(j, y.CompetitorCount) << "competitor " << c.CompID << " missing";
            EXPECT_TRUE(c == y.Competitors[j]) << "competitor " << c.CompID;
        }
    }
}

TEST_F(FinishedRace, ALateClientCatchesUpWithTheSameRace)
{
    PollingClient late;
    late.Poll(*journal);
    ExpectSameRace(late.State, follower->State);
    EXPECT_EQ(late.LastSequence, journal->LastSequence());
    // Every competitor once, not its history.
    EXPECT_LE(journal->Size(), 100u);
}

TEST(SimRace, AClientThatJoinsMidRaceFollowsOnToTheSameEnd)
{
    Journal journal;
    SimRace race(journal, SimRaceOptions{.Competitors = 12, .Seed = 7});
    PollingClient early;
    PollingClient midway;
    for (int64_t ms = 0; !race.Finished() && ms < RaceLimitMs; ms += StepMs) {
        race.AdvanceTo(ms);
        early.Poll(journal);
        // The first of these polls catches up on 500 seconds of race at once; the later ones bring
        // only what is new.
        if (ms >= 500000)
            midway.Poll(journal);
    }
    early.Poll(journal);
    midway.Poll(journal);
    ExpectSameRace(midway.State, early.State);
}

TEST(SimRace, TheSameSeedGivesTheSameRace)
{
    auto play = [](uint32_t seed) {
        Journal journal;
        SimRace race(journal, SimRaceOptions{.Competitors = 10, .Seed = seed});
        // Steps from event to event, so the result does not depend on a polling interval.
        while (!race.Finished())
            race.AdvanceTo(race.NextEventMs());
        return journal.Lines();
    };
    // The lines carry their sequence numbers, so the order of the changes must match as well as
    // their content.
    EXPECT_EQ(play(3), play(3));
    // Without this, a race that ignored its seed would pass.
    EXPECT_NE(play(3), play(4));
}

TEST(SimRace, AOneRunRaceHasNoSecondRun)
{
    Journal journal;
    SimRace race(journal, SimRaceOptions{.Competitors = 15, .Runs = 1});
    PollingClient client;
    FollowToEnd(race, journal, client);
    for (int sex = 1; sex <= 2; ++sex) {
        const SexType& g = client.State.RaceData().SexData[sex];
        EXPECT_EQ(g.NonComp.Header.NumRuns, 1);
        int finished = 0;
        for (int slot = 1; slot <= g.CompetitorCount; ++slot) {
            EXPECT_TRUE(g.Competitors[slot].Time[2] == TimeType{});
            // Adds one for each first run with status 1.
            finished += g.Competitors[slot].Time[1].Status == 1;
        }
        EXPECT_GT(finished, 10);
    }
}

TEST(PreloadJournal, HoldsExactlyTheAskedNumberOfReplies)
{
    for (size_t count : {size_t{1}, size_t{50}, size_t{5000}}) {
        SCOPED_TRACE(count);
        Journal journal(Journal::Mode::EveryMessage);
        PreloadJournal(journal, count, SimRaceOptions{.Competitors = 20});
        ASSERT_EQ(journal.Size(), count);
        PollingClient client;
        // One exchange for each reply and one for the closing answer: with a single reply, request
        // 0 brings it and request 1 ends the poll.
        EXPECT_EQ(client.Poll(journal), static_cast<int>(count) + 1);
        EXPECT_EQ(client.LastSequence, static_cast<int64_t>(count));
    }
}

} // namespace
