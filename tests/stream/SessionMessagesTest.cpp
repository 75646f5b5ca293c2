/*
 * Feeds whole reply lines to Apply and checks what Software, ClearRace, CurrentSex, Header1 and
 * Header2 replies leave in the race state and in the recorded captions. The plain tests that loop
 * over a table put the fields they check back to a known value before each row, because the rows
 * share one fixture object. Header replies run as a parameterised test instead, where each case
 * gets a fresh fixture and a name of its own.
 */
#include <functional>

#include "ReplyTestSupport.h"
#include "base/Errors.h"

namespace {

// Ends in the address the host gives when a test leaves host.IPEdit alone; a test that sets IPEdit
// has to expect its own text.
const Text QuenbyCaption = u"Skarvin Glidepane     Version 1.00 rev 2     connected to Quenby Software on 10.0.0.5";

class SessionMessages : public ReplyFixture {};

TEST_F(SessionMessages, SoftwareSetsIdentityAndCaptionOnlyForQB)
{
    // Only the exact text QB brings a caption. Another case or a leading space is stored as it
    // came, but the caption stays away. A value with a question mark counts as empty, so it clears
    // ConnectedSoftware just as a missing value does.
    const struct {
        const char* reply;
        Text software;
        bool caption;
    } cases[] = {
        {"7|Software|<Software>QB</Software>", u"QB", true},
        {"7|Software|<Software>XY</Software>", u"XY", false},
        {"7|Software|<Software>qb</Software>", u"qb", false},
        {"7|Software|<Software> QB</Software>", u" QB", false},
        {"7|Software|<Other>QB</Other>", u"QB", true}, // the tag is not looked at
        {"7|Software|<Software>QB?</Software>", u"", false},
        {"7|Software", u"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        // No row expects this text, so even an empty result proves that the reply wrote the field.
        state.ConnectedSoftware = u"before";
        host.Captions.clear();
        Apply(c.reply);
        EXPECT_EQ(state.ConnectedSoftware, c.software);
        // Comparing the whole list also catches a caption that was set twice.
        EXPECT_EQ(host.Captions, c.caption ? std::vector<Text>{QuenbyCaption} : std::vector<Text>{});
    }
}

TEST_F(SessionMessages, CaptionCarriesTheTypedAddress)
{
    host.IPEdit = u"race-pc";
    Apply("7|Software|<Software>QB</Software>");
    // Has to stop the test on a mismatch, since reading Captions[0] from an empty list is
    // undefined.
    ASSERT_EQ(host.Captions.size(), 1u);
    EXPECT_EQ(host.Captions[0], u"Skarvin Glidepane     Version 1.00 rev 2     connected to Quenby Software on race-pc");
}

TEST_F(SessionMessages, ClearRaceOnlyFromQB)
{
    const struct {
        Text software;
        const char* reply;
        bool clears;
    } cases[] = {
        {u"QB", "8|ClearRace", true},
        {u"QB", "8|ClearRace|<Anything>1</Anything>", true},
        {u"", "8|ClearRace", false},
        {u"XY", "8|ClearRace", false},
        {u"QB", "8|clearrace", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        // Earlier rows may leave competitors behind, so each row starts from an empty race.
        ResetRaceData(Race());
        // One competitor for each sex, with IDs 5 and 6, so that a clear reaching only one sex
        // shows in the counts.
        FindOrAddCompetitor(Race(), 1, 5);
        FindOrAddCompetitor(Race(), 2, 6);
        Sex(2).NonComp.Header.RaceName = u"Cup";
        Race().CurrentSex = 2;
        state.ConnectedSoftware = c.software;
        Apply(c.reply);
        EXPECT_EQ(Sex(1).CompetitorCount, c.clears ? 0 : 1);
        EXPECT_EQ(Sex(2).CompetitorCount, c.clears ? 0 : 1);
        // Looks into the slot itself, because lowering the count alone would leave ID 6 standing
        // there.
        EXPECT_EQ(Slot(2, 1).CompID, c.clears ? 0 : 6);
        EXPECT_EQ(Sex(2).NonComp.Header.RaceName, c.clears ? u"" : u"Cup");
        EXPECT_EQ(Race().CurrentSex, c.clears ? 1 : 2);
        // A clear must keep the identity: with ConnectedSoftware emptied, the next ClearRace would
        // be ignored, as the row with no software shows.
        EXPECT_EQ(state.ConnectedSoftware, c.software);
    }
}

TEST_F(SessionMessages, CurrentSexTakesOneOrTwoWhateverTheSoftware)
{
    const struct {
        const char* reply;
        int32_t expected;
    } cases[] = {
        {"9|CurrentSex|<CurrentSex>2</CurrentSex>", 2},
        {"9|CurrentSex|<CurrentSex>1</CurrentSex>", 1},
        {"9|CurrentSex|<Other>2</Other>", 2},
        {"9|CurrentSex|<CurrentSex> 2</CurrentSex>", 2},
        {"9|CurrentSex|<CurrentSex>0</CurrentSex>", 0},
        {"9|CurrentSex|<CurrentSex>3</CurrentSex>", 0},
        {"9|CurrentSex|<CurrentSex>-1</CurrentSex>", 0},
        {"9|CurrentSex|<CurrentSex>F</CurrentSex>", 0},
        {"9|CurrentSex|<CurrentSex>4294967297</CurrentSex>", 0}, // 2^32 + 1 is not 1
        {"9|CurrentSex", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        // 0 is neither sex, so a row expecting 1 or 2 proves a write. The rows with 3 and -1 show
        // that a number out of range is not stored.
        Race().CurrentSex = 0;
        Apply(c.reply);
        EXPECT_EQ(Race().CurrentSex, c.expected);
    }
}

TEST_F(SessionMessages, UnknownAndShortRepliesChangeNothing)
{
    // Neither value is a default one, so a line that wrongly reset the state would be noticed.
    state.ConnectedSoftware = u"QB";
    Race().CurrentSex = 2;
    // Near misses of real replies: no name at all, a name in the wrong case, a header for a third
    // sex, a space before the name. They run one after another on the same state, and the checks
    // below cover their combined effect.
    for (const char* line : {"12", "", "12|software|<Software>XY</Software>", "12|Header3|<Header>|<RaceName>X</RaceName>",
             "12| SCourse", "12|Comp|<CompID>1</CompID>|<Sex>M</Sex>"}) {
        SCOPED_TRACE(line);
        Apply(line);
    }
    EXPECT_EQ(state.ConnectedSoftware, u"QB");
    EXPECT_EQ(Race().CurrentSex, 2);
    EXPECT_EQ(Sex(1).CompetitorCount, 0);
    EXPECT_EQ(Sex(1).NonComp.Header, HeaderDataType{});
    EXPECT_EQ(host.TimingScreenUpdates, 0);
    EXPECT_TRUE(host.Captions.empty());
}

// Each case starts from a header with every field set, and names what changes.
struct HeaderCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::string reply;
    // The sex whose header the reply addresses: 1 for Header1, 2 for Header2. The test derives the
    // other one from it, so no other value works.
    int sex;
    // Turns a filled header into the expected one; an empty body means the reply must change
    // nothing.
    std::function<void(HeaderDataType&)> change;
};

// Every value differs from the one the EveryField case sends, so a field that was not written
// shows up there. A new header field needs a value both here and in that case.
HeaderDataType FilledHeader()
{
    HeaderDataType h;
    h.Country = u"AUT";
    h.SkiAreaName = u"Area";
    h.TimingEquipment = u"Clock";
    h.RaceName = u"Old";
    h.NumIntervals = 2;
    h.RaceDate = 1.0;
    h.RaceType = 2;
    h.RaceLevel = u'N';
    h.RaceLocation = u"Here";
    h.StartElev = 1500;
    h.FinishElev = 1200;
    h.Weather = u"Sun";
    h.Snow = u"Soft";
    h.NumRuns = 2;
    return h;
}

// Values count only after an opening Header tag and before its closing one; the closing tag may be
// missing, and a later opening tag starts again. In the first case RaceName becomes Cup, while
// Snow, coming after the closing tag, stays Soft. Tags may carry a digit, as in Country2, but
// their case matters. A number that is not whole, such as 12.5, is stored as 0 and not as 12.
const HeaderCase HeaderCases[] = {
    {"LadiesOnlyInsideBracket", "10|Header2|<Header>|<RaceName>Cup</RaceName>|</Header>|<Snow>Hard</Snow>", 2,
        [](HeaderDataType& h) { h.RaceName = u"Cup"; }},
    {"MenFromHeader1", "10|Header1|<Header>|<RaceName>Cup</RaceName>|</Header>", 1,
        [](HeaderDataType& h) { h.RaceName = u"Cup"; }},
    {"NoBracketNoChange", "10|Header2|<RaceName>Cup</RaceName>|<Snow>Hard</Snow>", 2, [](HeaderDataType&) {}},
    {"ClosingBeforeOpening", "10|Header2|</Header>|<RaceName>Cup</RaceName>", 2, [](HeaderDataType&) {}},
    {"IndexedBracketAndTag", "10|Header2|<Header1>|<Country2>SUI</Country2>|</Header1>", 2,
        [](HeaderDataType& h) { h.Country = u"SUI"; }},
    {"TwoBrackets", "10|Header2|<Header>|<Weather>Fog</Weather>|</Header>|<Snow>Ice</Snow>|<Header>|<NumRuns>1</NumRuns>", 2,
        [](HeaderDataType& h) { h.Weather = u"Fog"; h.NumRuns = 1; }},
    {"EveryField",
        "10|Header2|<Header>|<Country>CAN</Country>|<SkiAreaName>Peak</SkiAreaName>|<TimingEquipment>ALGE</TimingEquipment>"
        "|<RaceName>Cup</RaceName>|<NumIntervals>3</NumIntervals>|<RaceDate>40197</RaceDate>|<RaceType>3</RaceType>"
        "|<RaceLevel>FIS</RaceLevel>|<RaceLocation>There</RaceLocation>|<StartElev>2100</StartElev>"
        "|<FinishElev>1700</FinishElev>|<Weather>Snowing</Weather>|<Snow>Hard</Snow>|<NumRuns>1</NumRuns>|</Header>",
        2,
        [](HeaderDataType& h) {
            h.Country = u"CAN";
            h.SkiAreaName = u"Peak";
            h.TimingEquipment = u"ALGE";
            h.RaceName = u"Cup";
            h.NumIntervals = 3;
            h.RaceDate = 40197.0;
            h.RaceType = 3;
            // RaceLevel is a single character: FIS is stored as its first letter, and an empty
            // value, having none, leaves the old level.
            h.RaceLevel = u'F';
            h.RaceLocation = u"There";
            h.StartElev = 2100;
            h.FinishElev = 1700;
            h.Weather = u"Snowing";
            h.Snow = u"Hard";
            h.NumRuns = 1;
        }},
    {"EmptyRaceLevelKeepsIt", "10|Header2|<Header>|<RaceLevel></RaceLevel>", 2, [](HeaderDataType&) {}},
    {"TextsUntrimmedAndEmptyStored", "10|Header2|<Header>|<Weather> fog </Weather>|<Snow></Snow>", 2,
        [](HeaderDataType& h) { h.Weather = u" fog "; h.Snow = u""; }},
    {"NumbersSignedOrZero", "10|Header2|<Header>|<StartElev>-12</StartElev>|<FinishElev>12.5</FinishElev>", 2,
        [](HeaderDataType& h) { h.StartElev = -12; h.FinishElev = 0; }},
    {"QuestionMarkIgnored", "10|Header2|<Header>|<RaceName>Cup?</RaceName>", 2, [](HeaderDataType&) {}},
    {"CaseSensitiveTags", "10|Header2|<header>|<RaceName>Cup</RaceName>|<Header>|<racename>x</racename>", 2,
        [](HeaderDataType&) {}},
    {"OtherTagsIgnored", "10|Header2|<Header>|<Bib>5</Bib>|<CurrentSex>1</CurrentSex>", 2, [](HeaderDataType&) {}},
};

class HeaderMessages : public ReplyFixture, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(HeaderMessages, StoresInsideBracketOnly)
{
    const HeaderCase& c = GetParam();
    // Both sexes start alike, so a reply written to the wrong header, or to both, fails one of the
    // two comparisons.
    Sex(1).NonComp.Header = FilledHeader();
    Sex(2).NonComp.Header = FilledHeader();
    // Stays 1 for Header2 replies too, which proves that the reply's name picks the header and not
    // the current sex.
    Race().CurrentSex = 1;
    Apply(c.reply);
    HeaderDataType expected = FilledHeader();
    c.change(expected);
    EXPECT_EQ(Sex(c.sex).NonComp.Header, expected);
    // 3 - sex turns 1 into 2 and 2 into 1.
    EXPECT_EQ(Sex(3 - c.sex).NonComp.Header, FilledHeader());
    EXPECT_EQ(Race().CurrentSex, 1);
}

// The last argument names each test after its case, ending for instance in
// StoresInsideBracketOnly/TwoBrackets instead of an index.
INSTANTIATE_TEST_SUITE_P(Replies, HeaderMessages, ::testing::ValuesIn(HeaderCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SessionMessages, RangeErrorInHeaderLeavesOnlyThatField)
{
    // The first two values lie one step outside int32_t on either side; the third is far beyond
    // it.
    const struct {
        const char* tag;
        const char* value;
    } cases[] = {
        {"StartElev", "2147483648"},
        {"NumRuns", "-2147483649"},
        {"RaceType", "999999999999"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        // Without this, Cup and Hard left by the row before would satisfy the checks.
        Sex(1).NonComp.Header = HeaderDataType{};
        const std::string element = std::string("<") + c.tag + ">" + c.value + "</" + c.tag + ">";
        // The bad element stands between two good ones. Snow comes after it and must still be
        // stored, so the error may only leave Apply once the rest of the reply has been handled.
        EXPECT_THROW(Apply("10|Header1|<Header>|<RaceName>Cup</RaceName>|" + element + "|<Snow>Hard</Snow>|</Header>"),
            RangeCheckError);
        EXPECT_EQ(Sex(1).NonComp.Header.RaceName, u"Cup");
        EXPECT_EQ(Sex(1).NonComp.Header.Snow, u"Hard");
    }
    // The two limits themselves are valid and must not throw.
    Apply("10|Header1|<Header>|<StartElev>-2147483648</StartElev>|<FinishElev>2147483647</FinishElev>");
    EXPECT_EQ(Sex(1).NonComp.Header.StartElev, INT32_MIN);
    EXPECT_EQ(Sex(1).NonComp.Header.FinishElev, INT32_MAX);
}

} // namespace
