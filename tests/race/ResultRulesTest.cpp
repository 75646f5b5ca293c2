/*
 * Checks the rules that turn stored runs into statuses, times, texts, ranks, names and counts.
 * Most tests fill a race state, either through the fixture or by writing the slots directly, and
 * then compare what the rule functions return with literal values. The gender chosen in the state
 * decides which block of competitors and which header those functions read, so it has to match the
 * block a test fills. Three kinds of result recur: 1 and 2 are the single runs and 3 is both
 * combined. Ranks build on times, and times on statuses, so a failure in an early test often
 * explains those after it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "race/ResultRules.h"

namespace {

// The value must not be 0, because a run whose start or finish instant is 0 counts as having no
// time.
constexpr int64_t TenOClock = 36'000'000'000; // 10:00:00.000000 in microseconds

// Sets just the status and the two instants; whatever else the type holds keeps its default.
TimeType MakeRun(int32_t status, int64_t start, int64_t finish)
{
    TimeType run;
    run.Status = status;
    run.MicroStart = start;
    run.MicroFinish = finish;
    return run;
}

// A finished run of the given length in milliseconds.
TimeType Finished(int64_t ms) { return MakeRun(1, TenOClock, TenOClock + ms * 1000); }

// With both instants 0 the run has a status but no time, so even Status(1) yields a time of 0.
TimeType Status(int32_t status) { return MakeRun(status, 0, 0); }

// Runs are stored at index 1 and 2, the same numbers the result kinds use. A second run left out
// stays a default one, which does not count as finished.
QBCompetitorType Competitor(const Text& bib, const TimeType& run1, const TimeType& run2 = TimeType{})
{
    QBCompetitorType c;
    c.Bib = bib;
    c.Time[1] = run1;
    c.Time[2] = run2;
    return c;
}

// A race state showing gender 1 with the given number of runs.
class RaceRulesTest : public ::testing::Test {
protected:
    // Two runs is the starting point, so the combined result is not replaced by the first run
    // unless a test lowers the number.
    void SetUp() override
    {
        state.RaceData().CurrentSex = 1;
        SetNumRuns(2);
    }
    // Writes the header of gender 1 only, so it has an effect only while CurrentSex is 1.
    void SetNumRuns(int32_t runs) { state.RaceData().SexData[1].NonComp.Header.NumRuns = runs; }
    // Takes the next id, count plus one, to get a fresh slot. Assigning the whole record would
    // overwrite the id that the slot was given, so it is saved first and put back afterwards. The
    // returned slot is what At expects.
    int Add(const QBCompetitorType& c)
    {
        QBRaceType& race = state.RaceData();
        const int slot = FindOrAddCompetitor(race, 1, race.SexData[1].CompetitorCount + 1);
        const int32_t id = race.SexData[1].Competitors[slot].CompID;
        race.SexData[1].Competitors[slot] = c;
        race.SexData[1].Competitors[slot].CompID = id;
        return slot;
    }
    const QBCompetitorType& At(int slot) const { return state.RaceData().SexData[1].Competitors[slot]; }

    RaceState state;
};

} // namespace

TEST_F(RaceRulesTest, RunTimeAndTextByStatusAndInstants)
{
    struct Case {
        const char* label;
        TimeType run;
        int32_t time;
        Text text;
    };
    // Times are cut to whole hundredths and held in milliseconds: 45'678'999 microseconds make
    // 4567 hundredths, so 45670. The largest case gives 214'748'364 hundredths, or 2'147'483'640
    // ms, just under the 32-bit limit; one microsecond more would give 2'147'483'650, which does
    // not fit and becomes 0. Its text drops the hours: 596 h 31 min 23.64 s reads 31:23.64.
    const Case cases[] = {
        {"cut to hundredths, never rounded", MakeRun(1, TenOClock, TenOClock + 45'678'999), 45670, u"   45.67"},
        {"just below a hundredth", MakeRun(1, TenOClock, TenOClock + 9'999), 0, u""},
        {"exactly a hundredth", MakeRun(1, TenOClock, TenOClock + 10'000), 10, u"    0.01"},
        {"finished without finish instant", MakeRun(1, TenOClock, 0), 0, u""},
        {"finished without start instant", MakeRun(1, 0, TenOClock), 0, u""},
        {"status 0 before anyone has had a turn: nothing known yet", Status(0), 0, u""},
        {"did not finish with times", MakeRun(2, TenOClock, TenOClock + 50'000'000), 0, u"     DNF"},
        {"no result shown", MakeRun(3, TenOClock, TenOClock + 50'000'000), 0, u""},
        {"disqualified with times", MakeRun(4, TenOClock, TenOClock + 50'000'000), 0, u"         DSQ"},
        {"did not qualify", Status(5), 0, u"     DNQ"},
        {"unknown status", MakeRun(9, TenOClock, TenOClock + 50'000'000), 0, u""},
        {"negative status", Status(-1), 0, u""},
        {"finish before start truncates toward zero", MakeRun(1, TenOClock, TenOClock - 15'000), -10, u"   -0.01"},
        {"largest time that fits", MakeRun(1, 1, 1 + 2'147'483'649'999), 2'147'483'640, u"31:23.64"},
        {"time beyond 32 bits is none", MakeRun(1, 1, 1 + 2'147'483'650'000), 0, u""},
        {"negative time beyond 32 bits is none", MakeRun(1, 2'147'483'650'001, 1), 0, u""},
        {"subtraction beyond 64 bits is none", MakeRun(1, INT64_MIN, INT64_MAX), 0, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Both single runs must follow the same rules, so each case is tried in either place with
        // the other run left at its default.
        for (int kind : {1, 2}) {
            QBCompetitorType competitor;
            competitor.Time[kind] = c.run;
            // The status comes back as stored, even for values without a meaning such as 9 and -1;
            // only time and text treat those as no result.
            EXPECT_EQ(RunStatus(state, competitor, kind), c.run.Status);
            EXPECT_EQ(ResultTime(state, competitor, kind), c.time);
            EXPECT_EQ(RankingTime(state, competitor, kind), c.time);
            EXPECT_EQ(TextToUtf8(ResultText(state, competitor, kind)), TextToUtf8(c.text));
        }
    }
}

// The combined status is 1 only when both runs are finished, otherwise 0. With a one-run header,
// status and result time come from the first run, while the ranking time still needs both runs.
// The text follows the ranking time, which is why a lone 50'000 shows nothing.
TEST_F(RaceRulesTest, CombinedResultAndOneRunFallback)
{
    struct Case {
        const char* label;
        int32_t numRuns;
        TimeType run1, run2;
        int32_t status, time, rankingTime;
        Text text;
    };
    const TimeType t50 = Finished(50'000);
    const TimeType t52 = Finished(52'100);
    // One such time, 1'500'000'000 ms, fits 32 bits, but two add up to 3'000'000'000, which does
    // not.
    const TimeType huge = Finished(1'500'000'000);
    const Case cases[] = {
        {"both finished", 2, t50, t52, 1, 102'100, 102'100, u" 1:42.10"},
        {"second run DNF", 2, t50, Status(2), 0, 0, 0, u""},
        {"first run DSQ", 2, MakeRun(4, TenOClock, TenOClock + 1), t52, 0, 0, 0, u""},
        {"finished without finish instant", 2, t50, MakeRun(1, TenOClock, 0), 1, 0, 0, u""},
        {"sum beyond 32 bits is none", 2, huge, huge, 1, 0, 0, u""},
        {"header not received: no fallback", 0, t50, t52, 1, 102'100, 102'100, u" 1:42.10"},
        {"one run: first run stands for combined", 1, t50, TimeType{}, 1, 50'000, 0, u""},
        {"one run: first run status stands", 1, Status(2), TimeType{}, 2, 0, 0, u""},
        {"one run: ranking still adds a second run", 1, t50, t52, 1, 50'000, 102'100, u" 1:42.10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The run count has to be in the header before any result is read, since it decides
        // whether the first run stands for the combined one.
        SetNumRuns(c.numRuns);
        const QBCompetitorType competitor = Competitor(u"1", c.run1, c.run2);
        EXPECT_EQ(RunStatus(state, competitor, 3), c.status);
        EXPECT_EQ(ResultTime(state, competitor, 3), c.time);
        EXPECT_EQ(RankingTime(state, competitor, 3), c.rankingTime);
        EXPECT_EQ(TextToUtf8(ResultText(state, competitor, 3)), TextToUtf8(c.text));
    }
}

// A rank is one plus the number of smaller times among finished runs. First-run times of 50'000,
// 50'000 and 51'000 therefore rank 1, 1 and 3.
TEST_F(RaceRulesTest, TiesShareARankAndSkipTheNext)
{
    const int first = Add(Competitor(u"1", Finished(50'000), Finished(52'000)));
    const int second = Add(Competitor(u"2", Finished(50'000), Finished(51'000)));
    const int third = Add(Competitor(u"3", Finished(51'000), Status(2)));
    const int dnf = Add(Competitor(u"4", Status(2)));
    // One second is the shortest time in this field, so every first-run rank would move down by
    // one if a disqualified run were counted.
    const int dsq = Add(Competitor(u"5", MakeRun(4, TenOClock, TenOClock + 1'000'000)));

    EXPECT_EQ(ResultTextWithRank(state, At(first), 1), u"   50.00 (1)");
    EXPECT_EQ(ResultTextWithRank(state, At(second), 1), u"   50.00 (1)");
    EXPECT_EQ(ResultTextWithRank(state, At(third), 1), u"   51.00 (3)");
    EXPECT_EQ(ResultTextWithRank(state, At(dnf), 1), u"     DNF");
    EXPECT_EQ(ResultRank(state, At(dnf), 1), 0);
    EXPECT_EQ(ResultTextWithRank(state, At(dsq), 1), u"         DSQ");
    EXPECT_EQ(ResultRank(state, At(dsq), 1), 0);

    EXPECT_EQ(ResultTextWithRank(state, At(second), 2), u"   51.00 (1)");
    EXPECT_EQ(ResultTextWithRank(state, At(first), 2), u"   52.00 (2)");
    // Combined: only competitors with both runs finished take part.
    EXPECT_EQ(ResultTextWithRank(state, At(second), 3), u" 1:41.00 (1)");
    // The sums are 50'000 + 51'000 and 50'000 + 52'000, so the tie of the first run is broken by
    // the second.
    EXPECT_EQ(ResultTextWithRank(state, At(first), 3), u" 1:42.00 (2)");
    EXPECT_EQ(ResultTextWithRank(state, At(third), 3), u"");
}

TEST_F(RaceRulesTest, FinishedRunWithoutTimeHasNoRankButStandsBeforeOthers)
{
    const int timed = Add(Competitor(u"1", Finished(50'000)));
    const int untimed = Add(Competitor(u"2", MakeRun(1, TenOClock, 0)));

    // Having status 1 is not enough for a rank of one's own; the time must be other than 0 too.
    EXPECT_EQ(ResultRank(state, At(untimed), 1), 0);
    EXPECT_EQ(ResultText(state, At(untimed), 1), u"");
    EXPECT_EQ(ResultTextWithRank(state, At(untimed), 1), u"");
    // Its time of 0 is smaller than every real time.
    EXPECT_EQ(ResultRank(state, At(timed), 1), 2);
}

TEST_F(RaceRulesTest, RankOfARecordOutsideTheListCountsTheListOnly)
{
    Add(Competitor(u"1", Finished(50'000)));
    Add(Competitor(u"2", Finished(52'000)));
    const QBCompetitorType copy = Competitor(u"9", Finished(51'000));
    // One listed time, 50'000, is smaller than 51'000, which gives rank 2. The record need not be
    // in the list, and asking for its rank does not add it.
    EXPECT_EQ(ResultRank(state, copy, 1), 2);
}

// Ranks are worked out three ways, one competitor at a time, as a sorted table and from a field
// read once. All must agree for each slot and each kind, so a change to the ranking rule has to be
// made in all of them.
TEST(RankTable, BoardAndListRanksEqualResultRankForEverySlot)
{
    struct Race {
        const char* label;
        int32_t numRuns;
        std::vector<QBCompetitorType> competitors;
    };
    const TimeType untimed = MakeRun(1, TenOClock, 0);
    // At 40 seconds this would beat the timed first runs beside it if its status were ignored.
    const TimeType dsqWithTimes = MakeRun(4, TenOClock, TenOClock + 40'000'000);
    // In the second race the first-run ranks are 2, 2, 4 and 1. Combined, the sums 101'000,
    // 101'000 and 100'000 rank 2, 2 and 1, and the fourth has none.
    std::vector<Race> races = {
        {"empty", 2, {}},
        {"ties",
         2,
         {Competitor(u"1", Finished(50'000), Finished(51'000)), Competitor(u"2", Finished(50'000), Finished(51'000)),
          Competitor(u"3", Finished(51'000), Finished(49'000)), Competitor(u"4", Finished(49'990), Status(0))}},
        {"statuses with times and zero times",
         2,
         {Competitor(u"1", Finished(50'000), untimed), Competitor(u"2", dsqWithTimes, Finished(48'000)),
          Competitor(u"3", untimed, Finished(47'000)), Competitor(u"4", MakeRun(2, TenOClock, TenOClock + 1), Finished(46'000)),
          Competitor(u"5", Finished(50'000), Finished(45'000)), Competitor(u"6", Status(5), Status(3))}},
        {"one run",
         1,
         {Competitor(u"1", Finished(62'000)), Competitor(u"2", Finished(61'000), Finished(60'000)),
          Competitor(u"3", untimed), Competitor(u"4", Finished(61'000))}},
    };
    // A full gender with many ties, statuses spread over every value.
    Race full{"full gender", 2, {}};
    // A fixed seed gives the same field on every run, so a failing slot can be reproduced.
    uint32_t seed = 12345;
    // Unsigned arithmetic wraps by definition here. The upper bits are returned because the low
    // bits of such a generator repeat after short periods.
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
    for (int i = 0; i < MaxCompetitorsPerSex; ++i) {
        TimeType runs[2];
        for (TimeType& run : runs) {
            // Yields 0 to 6, so one value beyond the known statuses is included.
            const int32_t status = static_cast<int32_t>(next() % 7);
            // Only 200 different times are possible, 45'000 to 46'990 in steps of 10 ms, which
            // makes ties frequent.
            const int64_t ms = 45'000 + (next() % 200) * 10;
            run = next() % 20 == 0 ? MakeRun(status, TenOClock, 0) : MakeRun(status, TenOClock, TenOClock + ms * 1000);
        }
        full.competitors.push_back(Competitor(DecimalText(i + 1), runs[0], runs[1]));
    }
    races.push_back(full);

    for (const Race& race : races) {
        RaceState state;
        // Choosing gender 2 shows that the ranks follow CurrentSex and are not tied to the first
        // block.
        state.RaceData().CurrentSex = 2;
        SexType& ladies = state.RaceData().SexData[2];
        ladies.NonComp.Header.NumRuns = race.numRuns;
        for (size_t i = 0; i < race.competitors.size(); ++i) {
            ladies.Competitors[static_cast<int>(i) + 1] = race.competitors[i];
            ladies.Competitors[static_cast<int>(i) + 1].CompID = static_cast<int32_t>(i) + 1;
        }
        // The slots were written directly, so the count must be set by hand; the rank functions go
        // by it.
        ladies.CompetitorCount = static_cast<int32_t>(race.competitors.size());

        // The board's ranks, counted from the field read once, and the ones a list sorts for.
        const auto field = std::make_unique<FieldRanks>();
        // One read serves all three kinds. It must come after the slots and the count are filled,
        // as later changes to them are not read again here.
        ReadFieldRanks(state, *field);
        for (int kind = 1; kind <= 3; ++kind) {
            SCOPED_TRACE(std::string(race.label) + " kind " + std::to_string(kind));
            const RankTable table = ComputeRanks(state, kind);
            ASSERT_EQ(table.Count, ladies.CompetitorCount);
            for (int slot = 1; slot <= table.Count; ++slot) {
                const QBCompetitorType& competitor = ladies.Competitors[slot];
                const int32_t rank = ResultRank(state, competitor, kind);
                ASSERT_EQ(table.Ranks[slot], rank) << "slot " << slot;
                // This lookup takes a time, not a slot, so equal times get equal ranks by
                // themselves. A time of 0 must give rank 0, as for the untimed first run in the
                // third race.
                ASSERT_EQ(field->RankOf(kind, ResultTime(state, competitor, kind)), rank) << "slot " << slot;
            }
        }
    }
}

// The trailing blanks are part of the expected names: the first four types are all 12 characters
// long. Types outside 1 to 6 give an empty name.
TEST(EventName, ByRaceType)
{
    struct Case {
        int32_t raceType;
        Text name;
    };
    const Case cases[] = {
        {0, u""},
        {1, u"Downhill    "},
        {2, u"Slalom      "},
        {3, u"Giant Slalom"},
        {4, u"Super-G     "},
        {5, u"Super Combined"},
        {6, u"Kinder Kombi"},
        {7, u""},
        {-1, u""},
    };
    for (const Case& c : cases) {
        HeaderDataType header;
        header.RaceType = c.raceType;
        EXPECT_EQ(TextToUtf8(EventName(header)), TextToUtf8(c.name)) << "race type " << c.raceType;
    }
}

TEST_F(RaceRulesTest, GenderNameFollowsCurrentSex)
{
    const std::pair<int32_t, Text> cases[] = {{0, u""}, {1, u"MEN"}, {2, u"LADIES"}, {3, u""}};
    for (const auto& [sex, name] : cases) {
        state.RaceData().CurrentSex = sex;
        EXPECT_EQ(TextToUtf8(GenderName(state)), TextToUtf8(name)) << "sex " << sex;
    }
}

TEST_F(RaceRulesTest, StatusCountsSkipOnlyDidNotStart)
{
    Add(Competitor(u"1", Finished(50'000), Status(2)));
    Add(Competitor(u"2", Status(4), Status(0)));
    Add(Competitor(u"3", Status(0), Status(1)));
    Add(Competitor(u"4", Status(5), Status(3)));
    // Negative and unknown statuses count as well; only 0 is left out. Run 1 thus has four, and
    // both runs together have three: bibs 1, 4 and 5.
    Add(Competitor(u"5", Status(-1), Status(9)));

    EXPECT_EQ(CountWithRun1Status(state), 4);
    EXPECT_EQ(CountWithBothRunStatus(state), 3);
    // Below two runs nobody can have both, so that count drops to 0 although second-run statuses
    // are stored. The first-run count ignores the header.
    for (int32_t runs : {0, 1}) {
        SetNumRuns(runs);
        EXPECT_EQ(CountWithRun1Status(state), 4) << runs << " runs";
        EXPECT_EQ(CountWithBothRunStatus(state), 0) << runs << " runs";
    }
}

TEST_F(RaceRulesTest, FindCompetitorByBib)
{
    Add(Competitor(u"12", TimeType{}));
    Add(Competitor(u"A7", TimeType{}));
    Add(Competitor(u"\u00c91", TimeType{}));
    Add(Competitor(u"a7", TimeType{}));

    struct Case {
        Text bib;
        BibSearchResult expected;
    };
    // Case is ignored for ASCII letters only, and the lowest slot wins: a7 finds A7 in slot 2, not
    // its exact match in slot 4. The whole bib must match, blanks included. A miss gives index 0,
    // which is no slot because slots start at 1.
    const Case cases[] = {
        {u"12", {true, 1}},
        {u"A7", {true, 2}},
        {u"a7", {true, 2}},
        {u"\u00c91", {true, 3}},
        {u"\u00e91", {false, 0}},
        {u" 12", {false, 0}},
        {u"12 ", {false, 0}},
        {u"1", {false, 0}},
        {u"", {false, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(TextToUtf8(c.bib));
        const BibSearchResult found = FindCompetitorByBib(state, c.bib);
        EXPECT_EQ(found.Found, c.expected.Found);
        EXPECT_EQ(found.Index, c.expected.Index);
    }
}

TEST_F(RaceRulesTest, EmptyBibNeverMatchesAnEmptyStoredBib)
{
    // Plain comparison would find this record, so the empty search text has to be turned down by
    // itself.
    Add(Competitor(u"", TimeType{}));
    EXPECT_FALSE(FindCompetitorByBib(state, u"").Found);
}

TEST(NoGenderChosen, ActsAsAnEmptyGender)
{
    for (int32_t sex : {0, 3}) {
        SCOPED_TRACE(sex);
        RaceState state;
        QBRaceType& race = state.RaceData();
        // Both blocks get a competitor and a one-run slalom header, so falling back to either
        // would show up as a name, a count, a found bib or a wrong combined time.
        for (int block = 1; block <= 2; ++block) {
            const int slot = FindOrAddCompetitor(race, block, 1);
            race.SexData[block].Competitors[slot] = Competitor(u"7", Finished(50'000), Finished(51'000));
            race.SexData[block].NonComp.Header.NumRuns = 1;
            race.SexData[block].NonComp.Header.RaceType = 2;
        }
        race.CurrentSex = sex;
        const QBCompetitorType runner = Competitor(u"8", Finished(52'000), Finished(53'000));

        EXPECT_EQ(GenderName(state), u"");
        EXPECT_EQ(EventName(CurrentHeader(state)), u"");
        EXPECT_EQ(CountWithRun1Status(state), 0);
        EXPECT_EQ(CountWithBothRunStatus(state), 0);
        EXPECT_FALSE(FindCompetitorByBib(state, u"7").Found);
        EXPECT_EQ(ComputeRanks(state, 1).Count, 0);
        // No header: the combined result is both runs, not the first.
        EXPECT_EQ(ResultTime(state, runner, 3), 105'000);
        // With no list to compare against, nobody is faster. Had a filled block been read, its
        // 50'000 would have pushed this 52'000 to rank 2.
        EXPECT_EQ(ResultRank(state, runner, 1), 1);
        EXPECT_EQ(ResultTextWithRank(state, runner, 1), u"   52.00 (1)");
    }
}
