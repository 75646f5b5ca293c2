/*
 * Feeds reply lines through Apply into the race and timing state that the fixture holds, then
 * compares the outcome with records built by hand. Competitor tests look at the race through
 * Sex(n), where 1 is men and 2 is ladies, and Slot(sex, n), which counts from 1. A message is read
 * from left to right: CompID followed by Sex selects and empties a record, and later elements fill
 * it, with timing elements going to the run block last opened. Course-status tests prefill the
 * timing lines and the DNF bib, so that replaced, emptied and untouched values can be told apart.
 */
#include <functional>

#include "ReplyTestSupport.h"
#include "race/Conversions.h"
#include "base/Errors.h"

namespace {

// Starting point for expected records: a default record with its identifier set. Because tests
// compare whole records with ==, a field that a message changed by mistake fails the comparison
// even if the test does not mention it.
QBCompetitorType Blank(int32_t compID)
{
    QBCompetitorType c;
    c.CompID = compID;
    return c;
}

class CompetitorMessages : public ReplyFixture {
protected:
    // Competitor messages are ignored unless the connected software is exactly "QB", so without
    // this the tests derived from here would find empty lists.
    void SetUp() override { state.ConnectedSoftware = u"QB"; }
};

TEST_F(CompetitorMessages, AppendsAndReplacesWholeRecords)
{
    // The blanks around 12 are deliberate: Bib is expected trimmed, as "12", while the comma and
    // inner space of the name stay.
    const std::string first = "20|<Comp>|<CompID>17</CompID>|<Sex>F</Sex>|<Bib> 12 </Bib>|<Name>DOE, Jane</Name>";
    Apply(first);
    QBCompetitorType expected = Blank(17);
    expected.Bib = u"12";
    expected.Name = u"DOE, Jane";
    // ASSERT rather than EXPECT, because the slot read below means nothing if the competitor was
    // not added.
    ASSERT_EQ(Sex(2).CompetitorCount, 1);
    EXPECT_EQ(Sex(1).CompetitorCount, 0);
    EXPECT_EQ(Slot(2, 1), expected);

    // The same message again must find 17 by its identifier and reuse slot 1, so the count stays
    // at 1 instead of growing to 2.
    Apply(first);
    EXPECT_EQ(Sex(2).CompetitorCount, 1);
    EXPECT_EQ(Slot(2, 1), expected);

    // Another competitor, then 17 again without its name and with a run: the
    // record keeps its slot and holds only what this message carries.
    Apply("21|<Comp>|<CompID>18</CompID>|<Sex>F</Sex>|<Bib>13</Bib>");
    Apply("22|<Comp>|<CompID>17</CompID>|<Sex>F</Sex>|<Bib>12</Bib>|<Time1>|<Status>2</Status>|</Time>");
    // This message has no run block, so the Status 2 stored by the message before must be gone
    // too. That is why expected differs from its first form just in the cleared name.
    Apply("23|<Comp>|<CompID>17</CompID>|<Sex>F</Sex>|<Bib>12</Bib>");
    EXPECT_EQ(Sex(2).CompetitorCount, 2);
    expected.Name.clear();
    EXPECT_EQ(Slot(2, 1), expected);
    EXPECT_EQ(Slot(2, 2).Bib, u"13");
}

TEST_F(CompetitorMessages, EveryElementReachesItsField)
{
    // Run 1 uses the millisecond elements and run 2 the Micro ones, so both ways of filling the
    // same fields are covered. Indexed elements are sent with their lowest and highest index, such
    // as UssaPoints1 and UssaPoints6, except in run 2, which uses index 2.
    Apply("20|<Comp>|<CompID>17</CompID>|<Sex>M</Sex>|<Bib>\t12 </Bib>|<Name>DOE, John</Name>|<StartNumber>3</StartNumber>"
          "|<USSANumber>U1</USSANumber>|<FISNumber>F1</FISNumber>|<CompClass>J-1</CompClass>|<Team>Team A</Team>"
          "|<YearOfBirth>1990</YearOfBirth>|<UssaPoints1>101</UssaPoints1>|<UssaPoints6>106</UssaPoints6>"
          "|<FisPoints1>201</FisPoints1>|<FisPoints6>206</FisPoints6>|<Disabled>Y</Disabled>|<AmountPaid>2500</AmountPaid>"
          "|<Notes> note </Notes>|<LicenceFulfilled>Y</LicenceFulfilled>|<SnowSeed>Y</SnowSeed>|<ClubQuota>Club</ClubQuota>"
          "|<HalfPPoints>301</HalfPPoints>|<SlopeSPoints>302</SlopeSPoints>|<BoarderXPoints>303</BoarderXPoints>"
          "|<PGSPoints>304</PGSPoints>|<XCPoints1>401</XCPoints1>|<XCPoints3>403</XCPoints3>|<XCFISPoints1>501</XCFISPoints1>"
          "|<XCFISPoints3>503</XCFISPoints3>|<MastersSex>Male</MastersSex>|<FISHalfPPoints>601</FISHalfPPoints>"
          "|<FISSlopeSPoints>602</FISSlopeSPoints>|<FISBoarderXPoints>603</FISBoarderXPoints>|<FISPGSPoints>604</FISPGSPoints>"
          "|<Distance>15</Distance>|<XCSeed>S1</XCSeed>|<SnowboardPreQ>Y</SnowboardPreQ>|<TTRGR>G</TTRGR>"
          "|<TTRNationality>NOR</TTRNationality>|<TTRSponsor>Sp</TTRSponsor>|<TTRBirthdate>1990-01-02</TTRBirthdate>"
          "|<TTRID>T9</TTRID>"
          "|<Time1>|<Status>1</Status>|<Start>36000000</Start>|<Finish>36062340</Finish>|<Interval1>36020000</Interval1>"
          "|<Interval6>36050000</Interval6>|<StartOfSpeed1>1</StartOfSpeed1>|<StartOfSpeed3>3</StartOfSpeed3>"
          "|<EndOfSpeed1>11</EndOfSpeed1>|<EndOfSpeed3>13</EndOfSpeed3>|<GateNumber>12</GateNumber>|<DSQRule>614.2</DSQRule>"
          "|<SystemStart>1</SystemStart>|<StartSequence>7</StartSequence>|<FinishSequence>8</FinishSequence>"
          "|<AssStart>9</AssStart>|<Alt1Start>101</Alt1Start>|<Alt1Fini>102</Alt1Fini>|<Alt1Elapsed>103</Alt1Elapsed>"
          "|<Alt2Start>201</Alt2Start>|<Alt2Fini>202</Alt2Fini>|<Alt2Elapsed>203</Alt2Elapsed>|</Time>"
          "|<Time2>|<Status>4</Status>|<MicroStart>36000000123</MicroStart>|<MicroFinish>36061000999</MicroFinish>"
          "|<MicroInterval2>5</MicroInterval2>|<MicroStartOfSpeed2>6</MicroStartOfSpeed2>"
          "|<MicroEndOfSpeed2>7</MicroEndOfSpeed2>|</Time>");

    QBCompetitorType e = Blank(17);
    e.Bib = u"12";
    e.Name = u"DOE, John";
    e.StartNumber = u"3";
    e.USSANumber = u"U1";
    e.FISNumber = u"F1";
    e.CompClass = u"J-1";
    e.Team = u"Team A";
    e.YearOfBirth = 1990;
    e.UssaPoints[1] = 101;
    e.UssaPoints[6] = 106;
    e.FisPoints[1] = 201;
    e.FisPoints[6] = 206;
    e.Disabled = true;
    e.AmountPaid = 2500;
    // Notes keep their outer blanks, unlike Bib, whose tab and space are removed in the same
    // message.
    e.Notes = u" note ";
    e.LicenceFulfilled = true;
    e.SnowSeed = true;
    e.ClubQuota = u"Club";
    e.HalfPPoints = 301;
    e.SlopeSPoints = 302;
    e.BoarderXPoints = 303;
    e.PGSPoints = 304;
    e.XCPoints[1] = 401;
    e.XCPoints[3] = 403;
    e.XCFISPoints[1] = 501;
    e.XCFISPoints[3] = 503;
    // MastersSex holds a single letter, so "Male" is cut to its first character.
    e.MastersSex = u'M';
    e.FISHalfPPoints = 601;
    e.FISSlopeSPoints = 602;
    e.FISBoarderXPoints = 603;
    e.FISPGSPoints = 604;
    e.Distance = 15;
    e.XCSeed = u"S1";
    e.SnowboardPreQ = true;
    e.TTRGR = u"G";
    e.TTRNationality = u"NOR";
    e.TTRSponsor = u"Sp";
    e.TTRBirthdate = u"1990-01-02";
    e.TTRID = u"T9";
    // Start, Finish, Interval and the speed elements arrive in thousandths and are stored a
    // thousand times larger: Start 36000000 becomes 36000000000, and StartOfSpeed1 of 1 becomes
    // 1000. The sequence, AssStart, Alt1 and Alt2 values are stored as sent, so Alt1Start stays
    // 101.
    TimeType& r1 = e.Time[1];
    r1.Status = 1;
    r1.MicroStart = 36000000000;
    r1.MicroFinish = 36062340000;
    r1.MicroInterval[1] = 36020000000;
    r1.MicroInterval[6] = 36050000000;
    r1.MicroStartOfSpeed[1] = 1000;
    r1.MicroStartOfSpeed[3] = 3000;
    r1.MicroEndOfSpeed[1] = 11000;
    r1.MicroEndOfSpeed[3] = 13000;
    r1.GateNumber = 12;
    r1.DSQRule = u"614.2";
    r1.SystemStart = 1;
    r1.StartSequence = 7;
    r1.FinishSequence = 8;
    r1.AssStart = 9;
    r1.Alt1Start = 101;
    r1.Alt1Fini = 102;
    r1.Alt1Elapsed = 103;
    r1.Alt2Start = 201;
    r1.Alt2Fini = 202;
    r1.Alt2Elapsed = 203;
    // Micro elements land in the same fields without multiplication: MicroStart 36000000123 keeps
    // its last three digits, which a value sent in thousandths could not carry.
    TimeType& r2 = e.Time[2];
    r2.Status = 4;
    r2.MicroStart = 36000000123;
    r2.MicroFinish = 36061000999;
    r2.MicroInterval[2] = 5;
    r2.MicroStartOfSpeed[2] = 6;
    r2.MicroEndOfSpeed[2] = 7;

    ASSERT_EQ(Sex(1).CompetitorCount, 1);
    EXPECT_EQ(Slot(1, 1), e);
}

// Elements after "<CompID>5</CompID>|<Sex>M</Sex>|", and what they change in the new record.
struct ElementRuleCase {
    const char* name;
    std::string elements;
    // Receives a blank record and turns it into the expected one. An empty body therefore states
    // that the elements must leave the record untouched.
    std::function<void(QBCompetitorType&)> change;
};

// Timing elements count only while run block 1 or 2 is open, so a Status after Time3, after a bare
// Time or after the closing tag changes nothing. An index outside a field's range drops the
// element, whereas an index on a field that has none is ignored and the value kept: Bib3 fills
// Bib. Texts are matched exactly, so "Comp" gives the largest int32 as amount while "comp" leaves
// the amount as it was, and a flag is set by "Y" but not by "y", "Yes" or " Y".
const ElementRuleCase ElementRuleCases[] = {
    {"StatusOutsideRunBlock", "<Status>1</Status>", [](QBCompetitorType&) {}},
    {"Time3OpensNoBlock", "<Time3>|<Status>1</Status>", [](QBCompetitorType&) {}},
    {"TimeWithoutIndexOpensNoBlock", "<Time>|<Status>1</Status>", [](QBCompetitorType&) {}},
    {"ClosedBlock", "<Time1>|</Time>|<Status>1</Status>", [](QBCompetitorType&) {}},
    {"SecondRun", "<Time2>|<Status>2</Status>", [](QBCompetitorType& c) { c.Time[2].Status = 2; }},
    {"BlockSwitchesRun", "<Time1>|<Status>1</Status>|<Time2>|<Status>2</Status>",
        [](QBCompetitorType& c) { c.Time[1].Status = 1; c.Time[2].Status = 2; }},
    {"CompetitorElementInsideBlock", "<Time1>|<Bib>9</Bib>|<Status>3</Status>",
        [](QBCompetitorType& c) { c.Bib = u"9"; c.Time[1].Status = 3; }},
    {"IndexOnPlainFieldIgnored", "<Bib3>7</Bib3>|<Time1>|<Status2>1</Status2>",
        [](QBCompetitorType& c) { c.Bib = u"7"; c.Time[1].Status = 1; }},
    {"IntervalIndexOutOfRange", "<Time1>|<Interval7>5</Interval7>|<Interval0>5</Interval0>|<Interval>5</Interval>",
        [](QBCompetitorType&) {}},
    {"AuditIndexOutOfRange", "<Time1>|<Audit21>41</Audit21>|<Audit>41</Audit>", [](QBCompetitorType&) {}},
    {"SpeedIndexOutOfRange", "<Time1>|<StartOfSpeed4>1</StartOfSpeed4>|<MicroEndOfSpeed0>1</MicroEndOfSpeed0>",
        [](QBCompetitorType&) {}},
    {"PointsIndexes", "<UssaPoints2>1234</UssaPoints2>|<UssaPoints7>1</UssaPoints7>|<FisPoints0>1</FisPoints0>"
                      "|<XCPoints4>1</XCPoints4>|<XCFISPoints2>22</XCFISPoints2>",
        [](QBCompetitorType& c) { c.UssaPoints[2] = 1234; c.XCFISPoints[2] = 22; }},
    {"AmountComp", "<AmountPaid>Comp</AmountPaid>", [](QBCompetitorType& c) { c.AmountPaid = 2147483647; }},
    {"AmountLowerCaseComp", "<AmountPaid>comp</AmountPaid>", [](QBCompetitorType&) {}},
    {"AmountWithDecimals", "<AmountPaid>25.00</AmountPaid>", [](QBCompetitorType&) {}},
    {"FlagsOnlyForExactY", "<Disabled>y</Disabled>|<LicenceFulfilled>Yes</LicenceFulfilled>|<SnowSeed> Y</SnowSeed>"
                           "|<SnowboardPreQ></SnowboardPreQ>",
        [](QBCompetitorType&) {}},
    {"LaterFlagOverrides", "<Disabled>Y</Disabled>|<Disabled>N</Disabled>", [](QBCompetitorType&) {}},
    {"EmptyMastersSexKeepsLetter", "<MastersSex>F</MastersSex>|<MastersSex></MastersSex>",
        [](QBCompetitorType& c) { c.MastersSex = u'F'; }},
    {"QuestionMarkRejectsElement", "<Name>Who?</Name>|<Notes>ok</Notes>", [](QBCompetitorType& c) { c.Notes = u"ok"; }},
    {"TagsAreCaseSensitive", "<bib>9</bib>|<TIME1>|<time1>|<Status>1</Status>", [](QBCompetitorType&) {}},
    {"MillisecondsNegative", "<Time1>|<Start>-5</Start>", [](QBCompetitorType& c) { c.Time[1].MicroStart = -5000; }},
    // Above 2^53 the number read is the nearest double (here even), so 9223372036854774 is the last to fit.
    {"ThousandfoldAtTheLimit", "<Time1>|<Finish>9223372036854774</Finish>|<Start>-9223372036854774</Start>",
        [](QBCompetitorType& c) {
            // 9223372036854774 times 1000 stays 1807 below the largest int64, so the product is
            // stored exactly and no overflow is raised.
            c.Time[1].MicroFinish = 9223372036854774000;
            c.Time[1].MicroStart = -9223372036854774000;
        }},
    {"UnknownTagIgnored", "<Shoe>42</Shoe>|<Time1>|<Shoe>42</Shoe>", [](QBCompetitorType&) {}},
};

// WithParamInterface adds just the parameter. The test base already comes through
// CompetitorMessages, and TestWithParam would bring in a second one.
class CompetitorElementRules : public CompetitorMessages, public ::testing::WithParamInterface<ElementRuleCase> {};

// The fixed prefix selects men's competitor 5 before the elements under test, so they meet an
// empty record with no run block open.
TEST_P(CompetitorElementRules, ChangeOnlyWhatTheyName)
{
    Apply("30|<Comp>|<CompID>5</CompID>|<Sex>M</Sex>|" + GetParam().elements);
    QBCompetitorType expected = Blank(5);
    GetParam().change(expected);
    ASSERT_EQ(Sex(1).CompetitorCount, 1);
    EXPECT_EQ(Slot(1, 1), expected);
}

// The case name becomes part of the test name, so names in the table must be unique and hold just
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Elements, CompetitorElementRules, ::testing::ValuesIn(ElementRuleCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CompetitorMessages, OnlyExactFChoosesLadies)
{
    // Only the exact text "F" means ladies. Anything else, even an empty value or " F" with its
    // blank, falls back to men instead of being refused, so the competitor is still stored.
    const struct {
        const char* sex;
        int expected;
    } cases[] = {{"F", 2}, {"M", 1}, {"f", 1}, {"", 1}, {" F", 1}, {"FF", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sex);
        // The race outlives one pass of the loop, so without the reset the competitor of the
        // previous case would still be counted.
        ResetRaceData(Race());
        Apply(std::string("20|<Comp>|<CompID>17</CompID>|<Sex>") + c.sex + "</Sex>|<Bib>1</Bib>");
        EXPECT_EQ(Sex(c.expected).CompetitorCount, 1);
        // 3 - expected swaps 1 and 2, which gives the other gender.
        EXPECT_EQ(Sex(3 - c.expected).CompetitorCount, 0);
        EXPECT_EQ(Slot(c.expected, 1).Bib, u"1");
    }
}

TEST_F(CompetitorMessages, SameIdInBothGendersAndDeletionMenFirst)
{
    // Men and ladies are separate lists, so the same identifier may stand in both, and the second
    // message must not replace the first competitor.
    Apply("20|<Comp>|<CompID>17</CompID>|<Sex>M</Sex>|<Name>Men</Name>");
    Apply("21|<Comp>|<CompID>17</CompID>|<Sex>F</Sex>|<Name>Ladies</Name>");
    EXPECT_EQ(Slot(1, 1).Name, u"Men");
    EXPECT_EQ(Slot(2, 1).Name, u"Ladies");
    // DeleteComp carries no gender. It looks among the men first and removes one record, so the
    // lady with the same identifier remains until the message is sent again.
    Apply("50|DeleteComp17");
    EXPECT_EQ(Sex(1).CompetitorCount, 0);
    EXPECT_EQ(Sex(2).CompetitorCount, 1);
    Apply("51|DeleteComp17");
    EXPECT_EQ(Sex(2).CompetitorCount, 0);
}

// The Sex element does the selecting, using the CompID read before it. The order of the two
// therefore decides whether the elements that follow have a record to go to.
TEST_F(CompetitorMessages, SelectionNeedsCompIDBeforeSex)
{
    // CompID after Sex selects nothing.
    Apply("20|<Comp>|<Sex>F</Sex>|<CompID>17</CompID>|<Bib>12</Bib>");
    EXPECT_EQ(Sex(1).CompetitorCount, 0);
    EXPECT_EQ(Sex(2).CompetitorCount, 0);

    // A Sex after a CompID that reads 0 selects nothing; what follows still goes to competitor 1.
    Apply("21|<Comp>|<CompID>1</CompID>|<Sex>M</Sex>|<CompID>x</CompID>|<Sex>F</Sex>|<Name>N</Name>");
    EXPECT_EQ(Sex(2).CompetitorCount, 0);
    EXPECT_EQ(Slot(1, 1).Name, u"N");
}

TEST_F(CompetitorMessages, RunBlockCarriesOverToTheNextCompetitor)
{
    // The open run block belongs to the message, not to the competitor. Time2 opened for
    // competitor 1 still receives Status 3 for competitor 2. After the closing tag no block is
    // open, so Status 4 for competitor 3 is dropped.
    Apply("20|<Comp>|<CompID>1</CompID>|<Sex>M</Sex>|<Time2>|<Status>1</Status>"
          "|<CompID>2</CompID>|<Sex>M</Sex>|<Status>3</Status>|</Time>|<CompID>3</CompID>|<Sex>M</Sex>|<Status>4</Status>");
    ASSERT_EQ(Sex(1).CompetitorCount, 3);
    EXPECT_EQ(Slot(1, 1).Time[2].Status, 1);
    EXPECT_EQ(Slot(1, 2).Time[2].Status, 3);
    EXPECT_EQ(Slot(1, 3).Time[2].Status, 0);
}

TEST_F(CompetitorMessages, FullGenderTakesNothingOfTheNewCompetitor)
{
    // Fills the ladies' list to its limit with identifiers in rising order, so that slot n holds
    // competitor n and the slot numbers below can be read as identifiers. A result of 0 ends the
    // test, since the rest relies on a full list.
    for (int id = 1; id <= MaxCompetitorsPerSex; ++id)
        ASSERT_NE(FindOrAddCompetitor(Race(), 2, id), 0);
    // Gives slot 3 a name, so that a later match with a blank record proves it was emptied on
    // selection.
    Slot(2, 3).Name = u"Three";

    // Competitor 3 is selected (and emptied) first; nothing after the failed
    // selection may reach it, and 4 is selected normally afterwards.
    Apply("20|<Comp>|<CompID>3</CompID>|<Sex>F</Sex>|<CompID>501</CompID>|<Sex>F</Sex>|<Name>X</Name>|<Time1>"
          "|<Status>1</Status>|<CompID>4</CompID>|<Sex>F</Sex>|<Name>Four</Name>|<Status>2</Status>");
    EXPECT_EQ(Sex(2).CompetitorCount, 500);
    // Competitor 501 finds no room, and its name X must be dropped rather than written to 3, the
    // record selected before it.
    EXPECT_EQ(Slot(2, 3), Blank(3));
    EXPECT_EQ(Slot(2, 4).Name, u"Four");
    // Time1 came while no competitor was selected, so it opened no block, and the Status sent for
    // competitor 4 has no run to go to. With a successful selection the block would have carried
    // over.
    EXPECT_EQ(Slot(2, 4).Time[1].Status, 0);
    for (int slot = 1; slot <= MaxCompetitorsPerSex; ++slot)
        ASSERT_NE(Slot(2, slot).CompID, 501);

    // After a deletion the newcomer fits.
    Apply("21|DeleteComp1");
    // Deleting competitor 1 moves the later records up by one, which frees slot 500 at the end for
    // the newcomer.
    Apply("22|<Comp>|<CompID>501</CompID>|<Sex>F</Sex>|<Name>X</Name>");
    EXPECT_EQ(Slot(2, 500).CompID, 501);
    EXPECT_EQ(Slot(2, 500).Name, u"X");
}

TEST_F(CompetitorMessages, IgnoredUnlessTheSoftwareIsQB)
{
    // Covers no software, a different one and the right letters in lower case, which shows that
    // the comparison is exact.
    for (const Text& software : {Text(u""), Text(u"XY"), Text(u"qb")}) {
        SCOPED_TRACE(TextToUtf8(software));
        state.ConnectedSoftware = software;
        Apply("20|<Comp>|<CompID>17</CompID>|<Sex>F</Sex>|<Bib>12</Bib>");
        Apply("21|DeleteComp9");
    }
    EXPECT_EQ(Sex(2).CompetitorCount, 0);

    // Stores a record while the software matches, so that the two messages sent afterwards under
    // "XY" have something they could wrongly overwrite or delete.
    state.ConnectedSoftware = u"QB";
    Apply("22|<Comp>|<CompID>9</CompID>|<Sex>M</Sex>|<Bib>12</Bib>");
    state.ConnectedSoftware = u"XY";
    Apply("23|<Comp>|<CompID>9</CompID>|<Sex>M</Sex>|<Bib>13</Bib>");
    Apply("24|DeleteComp9");
    EXPECT_EQ(Sex(1).CompetitorCount, 1);
    EXPECT_EQ(Slot(1, 1).Bib, u"12");
}

TEST_F(CompetitorMessages, QuestionMarkLeavesTheFieldEmptied)
{
    Apply("20|<Comp>|<CompID>17</CompID>|<Sex>F</Sex>|<Name>DOE, Jane</Name>|<Notes>fast</Notes>");
    // Selecting 17 again empties its record before the elements are read. The rejected Name and
    // Notes therefore leave empty fields, not the values of the first message.
    Apply("21|<Comp>|<CompID>17</CompID>|<Sex>F</Sex>|<Name>DOE, Jane?</Name>|<Notes>Why?</Notes>");
    EXPECT_EQ(Slot(2, 1), Blank(17));
}

TEST_F(CompetitorMessages, ValueBeyondInt32LeavesOnlyItsFieldOut)
{
    // Each case puts a number just or far outside int32 in the middle of a message, for instance
    // 2147483648, one above the largest value, or -2147483649, one below the smallest.
    const struct {
        const char* name;
        std::string elements;
        const char16_t* nameAfter; // a bad CompID leaves its whole record out
    } cases[] = {
        {"CompID", "<CompID>3000000000</CompID>|<Sex>M</Sex>", u""},
        {"YearOfBirth", "<YearOfBirth>2147483648</YearOfBirth>", u"After"},
        {"Points", "<UssaPoints1>-2147483649</UssaPoints1>", u"After"},
        {"AmountPaid", "<AmountPaid>2147483648</AmountPaid>", u"After"},
        {"Status", "<Time1>|<Status>99999999999</Status>|</Time>", u"After"},
        {"GateNumber", "<Time2>|<GateNumber>99999999999</GateNumber>|</Time>", u"After"},
        // Texts the list sorts as numbers.
        {"Bib", "<Bib>-2147483649</Bib>", u"After"},
        {"StartNumber", "<StartNumber>-99999999999999999999</StartNumber>", u"After"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetRaceData(Race());
        // The error reaches the caller only after the whole message has been worked through. The
        // name behind the bad element and the whole of competitor 8 must be stored although Apply
        // throws.
        EXPECT_THROW(Apply("20|<Comp>|<CompID>7</CompID>|<Sex>M</Sex>|<Bib>7</Bib>|" + c.elements + "|<Name>After</Name>"
                           "|<CompID>8</CompID>|<Sex>M</Sex>|<Bib>8</Bib>"),
            GlidepaneError);
        // The count is 2 in the CompID case as well: 3000000000 adds no record, and the name
        // behind it must not fall back to competitor 7.
        ASSERT_EQ(Sex(1).CompetitorCount, 2);
        // In the Bib case the first value 7 survives, because the later out-of-range text is
        // refused without touching the field.
        EXPECT_EQ(Slot(1, 1).Bib, u"7");
        EXPECT_EQ(Slot(1, 1).StartNumber, u"");
        EXPECT_EQ(Slot(1, 1).Name, c.nameAfter);
        EXPECT_EQ(Slot(1, 1).Time[1].Status, 0);
        EXPECT_EQ(Slot(1, 2).Bib, u"8");
    }

    // An element ignored for its index is not read at all.
    ResetRaceData(Race());
    // Here Apply must not throw. UssaPoints7 has no place in the record and Status stands outside
    // a run block, so neither oversized number is converted.
    Apply("21|<Comp>|<CompID>7</CompID>|<Sex>M</Sex>|<UssaPoints7>99999999999</UssaPoints7>|<Status>99999999999</Status>");
    EXPECT_EQ(Slot(1, 1), Blank(7));
}

TEST_F(CompetitorMessages, ThousandfoldBeyondInt64IsAnOverflow)
{
    // 9223372036854775 reads as 9223372036854776, one thousandth too much.
    for (const char* element : {"<Start>9223372036854775</Start>", "<Finish>-9223372036854776</Finish>",
             "<Interval3>9223372036854776</Interval3>", "<StartOfSpeed1>9223372036854776</StartOfSpeed1>",
             "<EndOfSpeed2>999999999999999999</EndOfSpeed2>"}) {
        SCOPED_TRACE(element);
        ResetRaceData(Race());
        // The value itself fits into int64, but its thousandfold does not: 9223372036854776000 is
        // 193 above the largest int64. Status before the bad element and GateNumber after it must
        // still be stored.
        EXPECT_THROW(Apply(std::string("20|<Comp>|<CompID>7</CompID>|<Sex>M</Sex>|<Time1>|<Status>1</Status>|") + element
                           + "|<GateNumber>4</GateNumber>"),
            IntegerOverflowError);
        EXPECT_EQ(Slot(1, 1).Time[1].Status, 1);
        EXPECT_EQ(Slot(1, 1).Time[1].GateNumber, 4);
    }
}

// Needs the audit conversions.
TEST_F(CompetitorMessages, AuditTextsAreUnscrambledWithTheirIndex)
{
    // The index takes part in the scrambling, so the 20 given here must match the Audit20 element
    // below, and both sides must use the key held in state.
    const Text scrambled = ScrambleAuditText(20, u"Gate 12 missed", state.AuditKey);
    // An empty result would send an empty element, and the comparison below would then fail for a
    // reason unrelated to reading it.
    ASSERT_FALSE(scrambled.empty());
    Apply("20|<Comp>|<CompID>7</CompID>|<Sex>M</Sex>|<Time2>|<Audit20>" + TextToBytes(scrambled) + "</Audit20>");
    EXPECT_EQ(Slot(1, 1).Time[2].Audit[20], u"Gate 12 missed");
    EXPECT_EQ(Slot(1, 1).Time[2].Audit[1], u"");

    // Text that cannot be converted back raises an error instead of being stored as it came.
    EXPECT_THROW(Apply("21|<Comp>|<CompID>7</CompID>|<Sex>M</Sex>|<Time1>|<Audit1>zz</Audit1>"), ConvertError);
}

TEST_F(CompetitorMessages, DeleteCompReadsTheIdentifierAfterTheType)
{
    // The identifier is part of the message type itself, so a CompID element behind it plays no
    // role. Text that is no number, or a number nobody has, leaves the list as it was.
    const struct {
        const char* name;
        std::string reply;
        std::vector<int32_t> remaining; // men, in order
    } cases[] = {
        {"Plain", "30|DeleteComp17", {1, 9}},
        {"SpacesAroundIdentifier", "30|DeleteComp 17 ", {1, 9}},
        {"ElementsNotLookedAt", "30|DeleteComp9|<CompID>17</CompID>", {1, 17}},
        {"NothingAfter", "30|DeleteComp", {1, 17, 9}},
        {"Letters", "30|DeleteCompabc", {1, 17, 9}},
        {"UnknownIdentifier", "30|DeleteComp4", {1, 17, 9}},
        {"LowerCase", "30|deletecomp17", {1, 17, 9}},
        // Only characters 11 to 109 are read: 98 spaces leave just the "1" of 17.
        {"CutAfter99Characters", "30|DeleteComp" + std::string(98, ' ') + "17", {17, 9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetRaceData(Race());
        // Adds the men in the order 1, 17, 9, which is not sorted, so the comparison also shows
        // that a deletion keeps the order of the others.
        for (int32_t id : {1, 17, 9})
            FindOrAddCompetitor(Race(), 1, id);
        Apply(c.reply);
        std::vector<int32_t> remaining;
        for (int slot = 1; slot <= Sex(1).CompetitorCount; ++slot)
            remaining.push_back(Slot(1, slot).CompID);
        EXPECT_EQ(remaining, c.remaining);
    }
    // A bad identifier deletes nobody.
    ResetRaceData(Race());
    FindOrAddCompetitor(Race(), 1, 1);
    // A number outside int32 is reported as an error, unlike letters, which are passed over
    // silently.
    EXPECT_THROW(Apply("30|DeleteComp-99999999999"), RangeCheckError);
    EXPECT_EQ(Sex(1).CompetitorCount, 1);
}

// Course-status messages write to eight timing lines of five items and to the DNF bib. The fixture
// sets no software, because these messages work whatever is connected.
class CourseMessages : public ReplyFixture {
protected:
    // Fills the lines and the bib with values the messages do not send. A field still reading
    // "old" was not touched, while an empty one was cleared. Tests may call this again to restore
    // the starting state between cases.
    void SetUp() override
    {
        for (int line = 1; line <= 8; ++line) {
            for (int item = 1; item <= 5; ++item)
                state.TimingLines[line].Items[item] = u"old";
        }
        state.DNFBib = u"44";
    }

    // Builds an expected line from its first items, counted from 1; the items not given stay
    // empty. A caller may pass at most five, the number of items SetUp fills.
    static TimingDataLineType Line(std::initializer_list<Text> items)
    {
        TimingDataLineType line;
        int item = 1;
        for (const Text& text : items)
            line.Items[item++] = text;
        return line;
    }

    static TimingDataLineType OldLine() { return Line({u"old", u"old", u"old", u"old", u"old"}); }
};

// Needs the course-status line conversion.
TEST_F(CourseMessages, FillsNamedLinesAndTheDnfBib)
{
    // Commas separate the items of a line: "17,0:45.12,,," gives two items and three empty ones.
    // C2 names no line and is skipped without disturbing the elements around it.
    Apply("40|SCourse|<S>23,,,,</S>|<C1>17,0:45.12,,,</C1>|<F1>9,1:02.34,,,</F1>|<DNF>31</DNF>|<C2>5,,,,</C2>");
    // A named line is replaced as a whole, so items 2 to 5 must be empty here and no longer read
    // "old".
    EXPECT_EQ(state.TimingLines[1], Line({u"23"}));
    EXPECT_EQ(state.TimingLines[2], Line({u"17", u"0:45.12"}));
    EXPECT_EQ(state.TimingLines[6], Line({u"9", u"1:02.34"}));
    for (int line : {3, 4, 5, 7, 8})
        EXPECT_EQ(state.TimingLines[line], OldLine()) << "line " << line;
    EXPECT_EQ(state.DNFBib, u"31");
    // The screen is refreshed once for the message, not once for each line it changes.
    EXPECT_EQ(host.TimingScreenUpdates, 1);
}

// Needs the course-status line conversion.
TEST_F(CourseMessages, EachTagAndIndexHasItsLine)
{
    const struct {
        const char* element;
        int line; // 0: no line changes
    } cases[] = {
        {"<S>1</S>", 1}, {"<S4>1</S4>", 1}, {"<C1>1</C1>", 2}, {"<C3>1</C3>", 3}, {"<C5>1</C5>", 4},
        {"<C7>1</C7>", 5}, {"<F1>1</F1>", 6}, {"<F2>1</F2>", 7}, {"<F3>1</F3>", 8},
        {"<C>1</C>", 0}, {"<C2>1</C2>", 0}, {"<C9>1</C9>", 0}, {"<F0>1</F0>", 0}, {"<F4>1</F4>", 0},
        {"<s>1</s>", 0}, {"<Start>1</Start>", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        // Restores "old" in the lines, since the previous case may have overwritten one of them.
        SetUp();
        Apply(std::string("40|SCourse|") + c.element);
        for (int line = 1; line <= 8; ++line)
            EXPECT_EQ(state.TimingLines[line], line == c.line ? Line({u"1"}) : OldLine()) << "line " << line;
    }
}

// Needs the course-status line conversion.
TEST_F(CourseMessages, EmptyElementEmptiesItsLine)
{
    Apply("40|SCourse|<F2></F2>");
    EXPECT_EQ(state.TimingLines[7], TimingDataLineType{});
}

TEST_F(CourseMessages, EmptiesDnfBibAndRefreshesWhateverTheSoftware)
{
    for (const Text& software : {Text(u""), Text(u"XY"), Text(u"QB")}) {
        SCOPED_TRACE(TextToUtf8(software));
        state.ConnectedSoftware = software;
        state.DNFBib = u"44";
        host.TimingScreenUpdates = 0;
        // A message without a DNF element means there is no such bib, so the stored 44 must go,
        // and the screen is refreshed even though no line was sent.
        Apply("41|SCourse");
        EXPECT_EQ(state.DNFBib, u"");
        EXPECT_EQ(host.TimingScreenUpdates, 1);
    }
    Apply("42|SCourse|<DNF> 7 </DNF>|<Other>x</Other>");
    // The DNF bib is stored with its blanks, unlike the Bib of a competitor message.
    EXPECT_EQ(state.DNFBib, u" 7 ");
    for (int line = 1; line <= 8; ++line)
        EXPECT_EQ(state.TimingLines[line], OldLine());
}

} // namespace
