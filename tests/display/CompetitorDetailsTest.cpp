/*
 * Checks the texts and visibility flags that DescribeCompetitor derives from one competitor record
 * and the header of the current gender. The fixture prepares a two-run QB race whose gender 1
 * header has level F and race type 2. A test then changes that header or the fixture's own record,
 * which stands apart from the race's stored competitors, and calls Describe. The result is a
 * snapshot, so Describe has to be called again after each change. Runs and points count from 1 in
 * the record but from 0 in the description.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "display/CompetitorDetails.h"
#include "display/ListRace.h"

using namespace listtest;

namespace {

// Microseconds since midnight: 10 * 3600 * 1,000,000.
constexpr int64_t TenOClock = 36'000'000'000;

class CompetitorDetailsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MakeQBRace(state, 2);
        Header().RaceLevel = u'F';
        Header().RaceType = 2;
    }

    // Stays on gender 1 whatever CurrentSex says, so a test that switches genders must reach the
    // other header itself.
    HeaderDataType& Header() { return state.RaceData().SexData[1].NonComp.Header; }
    CompetitorDetails Describe() const { return DescribeCompetitor(state, competitor); }

    RaceState state;
    QBCompetitorType competitor;
};

} // namespace

TEST_F(CompetitorDetailsTest, TextsOfTheRecord)
{
    competitor.Bib = u"17";
    competitor.StartNumber = u"23";
    competitor.USSANumber = u"E123456";
    competitor.FISNumber = u"6530011";
    competitor.Name = u"SMITH, Anna";
    competitor.YearOfBirth = 1987;
    competitor.Team = u"USA";
    // The blanks around the club are cut off in the description, while those around the notes
    // below stay.
    competitor.ClubQuota = u"  RMSC  ";
    competitor.CompClass = u"J-1";
    competitor.AmountPaid = 1250;
    competitor.Notes = u" late entry ";
    competitor.SnowSeed = true;
    for (int i = 1; i <= 6; ++i) {
        // Points are stored in hundredths, so the 1005 of i = 1 reads 10.05.
        competitor.UssaPoints[i] = 1000 * i + 5;
        competitor.FisPoints[i] = 2000 * i + 50;
    }
    // A value between -1 and 0 must keep its sign although its whole part is 0: -7 reads -0.07.
    competitor.FisPoints[6] = -7;
    competitor.Time[1].Status = 1;
    competitor.Time[1].MicroStart = TenOClock;
    // The run lasts 45.678999 seconds and must read 45.67: the rest is cut off, not rounded.
    competitor.Time[1].MicroFinish = TenOClock + 45'678'999;
    competitor.Time[2].Status = 2;

    const CompetitorDetails d = Describe();
    EXPECT_EQ(d.Bib, u"17");
    EXPECT_EQ(d.StartNumber, u"23");
    EXPECT_EQ(d.NationalNumber, u"E123456");
    EXPECT_EQ(d.FisNumber, u"6530011");
    EXPECT_EQ(d.Name, u"SMITH, Anna");
    EXPECT_EQ(d.YearOfBirth, u"1987");
    EXPECT_EQ(d.Team, u"USA");
    EXPECT_EQ(d.Club, u"RMSC");
    EXPECT_EQ(d.Class, u"J-1");
    EXPECT_EQ(d.AmountPaid, u"12.50");
    EXPECT_EQ(d.Notes, u" late entry ");
    EXPECT_EQ(d.Runs[0].Result, u"45.67");
    EXPECT_EQ(d.Runs[1].Result, u"DNF");
    EXPECT_TRUE(d.SnowSeed);
    EXPECT_EQ(d.NationalPoints,
              (std::array<Text, 6>{u"10.05", u"20.05", u"30.05", u"40.05", u"50.05", u"60.05"}));
    EXPECT_EQ(d.FisPoints, (std::array<Text, 6>{u"20.50", u"40.50", u"60.50", u"80.50", u"100.50", u"-0.07"}));
}

TEST_F(CompetitorDetailsTest, AmountAndYearTexts)
{
    struct Case {
        int32_t Amount;
        int32_t Year;
        const char16_t* AmountText;
        const char16_t* YearText;
    };
    // The largest 32-bit value reads Comp, and one below it is an ordinary amount again. Year 0
    // gives an empty text, but -5 is printed. The lowest amount is written as a subtraction
    // because 2147483648 itself does not fit 32 bits.
    const Case cases[] = {
        {0, 0, u"0.00", u""},
        {1250, 1987, u"12.50", u"1987"},
        {2147483647, 2001, u"Comp", u"2001"},
        {-250, 0, u"-2.50", u""},
        {2147483646, 0, u"21474836.46", u""},
        {-2147483647 - 1, -5, u"-21474836.48", u"-5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(TextToUtf8(c.AmountText));
        competitor.AmountPaid = c.Amount;
        competitor.YearOfBirth = c.Year;
        const CompetitorDetails d = Describe();
        EXPECT_EQ(d.AmountPaid, c.AmountText);
        EXPECT_EQ(d.YearOfBirth, c.YearText);
    }
}

TEST_F(CompetitorDetailsTest, FisPartsFollowTheRaceLevel)
{
    // The letters match exactly: F shows the FIS parts and f does not. U+0100, a character beyond
    // one byte, hides them too.
    const std::pair<char16_t, bool> cases[] = {
        {u'U', false}, {u'F', true}, {u'A', true}, {u'C', true},  {u'N', true},
        {u'W', true},  {u'f', false}, {0, false},  {u'B', false}, {u'\u0100', false},
    };
    for (const auto& [level, shown] : cases) {
        SCOPED_TRACE(static_cast<int>(level));
        Header().RaceLevel = level;
        EXPECT_EQ(Describe().FisShown, shown);
    }
}

TEST_F(CompetitorDetailsTest, RunPartsByRunsAndDisqualification)
{
    struct Case {
        const char* Name;
        int NumRuns;
        int Status1;
        int Status2;
        bool Run1Parts; // gate and rule of run 1
        bool Run2Result;
        bool Run2Gate;
        bool Run2Rule;
    };
    // The parts of run 2 have separate conditions. Its result needs a header with exactly 2 runs,
    // its gate needs that and status 4, and its rule needs status 4 alone. With one run and status
    // 4, the rule is therefore the one part of run 2 that shows.
    const Case cases[] = {
        {"run 1 disqualified", 2, 4, 1, true, true, false, false},
        {"run 1 disqualified, one run", 1, 4, 0, true, false, false, false},
        {"run 2 disqualified, two runs", 2, 1, 4, false, true, true, true},
        {"run 2 disqualified, one run", 1, 1, 4, false, false, false, true},
        {"run 2 disqualified, no header yet", 0, 1, 4, false, false, false, true},
        {"both disqualified", 2, 4, 4, true, true, true, true},
        {"no disqualification", 2, 2, 0, false, true, false, false},
        {"no disqualification, three runs in the header", 3, 1, 1, false, false, false, false},
    };
    competitor.Time[1].GateNumber = 12;
    competitor.Time[1].DSQRule = u"614.3";
    competitor.Time[2].GateNumber = 31;
    competitor.Time[2].DSQRule = u"628.2";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Header().NumRuns = c.NumRuns;
        competitor.Time[1].Status = c.Status1;
        competitor.Time[2].Status = c.Status2;
        const CompetitorDetails d = Describe();
        EXPECT_TRUE(d.Runs[0].ResultShown);
        EXPECT_EQ(d.Runs[0].GateShown, c.Run1Parts);
        EXPECT_EQ(d.Runs[0].RuleShown, c.Run1Parts);
        EXPECT_EQ(d.Runs[1].ResultShown, c.Run2Result);
        EXPECT_EQ(d.Runs[1].GateShown, c.Run2Gate);
        EXPECT_EQ(d.Runs[1].RuleShown, c.Run2Rule);
        // The boxes are filled whether they show or not.
        EXPECT_EQ(d.Runs[0].GateNumber, u"12");
        EXPECT_EQ(d.Runs[0].DSQRule, u"614.3");
        EXPECT_EQ(d.Runs[1].GateNumber, u"31");
        EXPECT_EQ(d.Runs[1].DSQRule, u"628.2");
        if (c.Status1 == 4) {
            EXPECT_EQ(d.Runs[0].Result, u"DSQ");
        }
    }
}

TEST_F(CompetitorDetailsTest, OnlyTheRaceTypesDisciplineIsEnabled)
{
    // Types 0 and -1 equal no discipline number, so they must leave every discipline disabled.
    for (int raceType : {3, 1, 6, 0, 7, -1}) {
        SCOPED_TRACE(raceType);
        Header().RaceType = raceType;
        const CompetitorDetails d = Describe();
        for (int i = 1; i <= DisciplineCount; ++i)
            EXPECT_EQ(d.DisciplineEnabled[static_cast<size_t>(i - 1)], i == raceType) << i;
    }
}

TEST_F(CompetitorDetailsTest, TheCurrentGendersHeaderDecides)
{
    // Gender 2 is a one-run slalom of level U, gender 1 a two-run FIS giant slalom.
    HeaderDataType& ladies = state.RaceData().SexData[2].NonComp.Header;
    ladies.NumRuns = 1;
    ladies.RaceLevel = u'U';
    ladies.RaceType = 2;
    Header().RaceType = 3;
    // With run 2 disqualified, its gate depends on the number of runs alone, so both flags can be
    // compared with twoRuns.
    competitor.Time[2].Status = 4;
    // The first element spells out std::tuple so that the list's type can be deduced; the second
    // is converted to it.
    for (const auto& [sex, fis, twoRuns] : {std::tuple{1, true, true}, {2, false, false}}) {
        SCOPED_TRACE(sex);
        state.RaceData().CurrentSex = sex;
        const CompetitorDetails d = Describe();
        EXPECT_EQ(d.FisShown, fis);
        EXPECT_EQ(d.Runs[1].ResultShown, twoRuns);
        EXPECT_EQ(d.Runs[1].GateShown, twoRuns);
        // Index 2 is discipline 3, the type of gender 1, and index 1 is discipline 2, the type of
        // gender 2.
        EXPECT_EQ(d.DisciplineEnabled[2], sex == 1);
        EXPECT_EQ(d.DisciplineEnabled[1], sex == 2);
    }
}
