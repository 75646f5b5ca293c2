/*
 * Checks the texts shown about a race: the eight labels made from its header, the one-line
 * summary, and the clock that shares the title line with that summary. Each case fills a RaceState
 * of its own and compares whole texts, blanks included. Labels and summary follow the gender
 * chosen in the state and are there only while the connected software reads QB. Date parts and the
 * names of day and month are handed in, so no result depends on the machine's clock or language.
 */
#include <gtest/gtest.h>

#include <climits>

#include "display/RaceInformation.h"
#include "display/ListRace.h"

using namespace listtest;

namespace {

// Gives a reference into the state, so writing to it changes the race itself. Index 1 is the men's
// header and 2 the ladies'.
HeaderDataType& Header(RaceState& state, int sex) { return state.RaceData().SexData[sex].NonComp.Header; }

} // namespace

TEST(RaceInformation, LabelsOfAFullHeader)
{
    RaceState state;
    MakeQBRace(state, 2, 2);
    HeaderDataType& header = Header(state, 2);
    header.RaceName = u"Spring <b>Cup</b>";
    header.RaceType = 1;
    header.SkiAreaName = u"Mount Quenby";
    header.RaceLocation = u"Skarvin, NO";
    header.StartElev = 2100;
    header.FinishElev = 1650;
    const std::optional<RaceInformationTexts> texts = ShowRaceInformation(state);
    ASSERT_TRUE(texts);
    // The markup in the name comes through untouched. The event keeps its padding, u"Downhill" and
    // four blanks, which makes it as long as u"Giant Slalom".
    EXPECT_EQ(*texts, (RaceInformationTexts{
                          u"Race Name : Spring <b>Cup</b>",
                          u"Event : Downhill    ",
                          u"Gender : Female",
                          u"Ski Area : Mount Quenby",
                          u"Location : Skarvin, NO",
                          u"Start Elevation : 2100 Meters",
                          u"Finish Elevation : 1650 Meters",
                          u"Vertical Drop : 450 Meters",
                      }));
}

// The drop is start less finish and may be negative. With the extreme elevations it is 2147483647
// + 2147483648 = 4294967295, which no 32-bit subtraction can hold, so the difference must be taken
// in a wider type.
TEST(RaceInformation, VerticalDrop)
{
    const struct {
        int32_t Start;
        int32_t Finish;
        const char16_t* Drop;
    } cases[] = {
        {2100, 1650, u"Vertical Drop : 450 Meters"},
        {1650, 2100, u"Vertical Drop : -450 Meters"},
        {INT32_MAX, INT32_MIN, u"Vertical Drop : 4294967295 Meters"},
        {INT32_MIN, INT32_MAX, u"Vertical Drop : -4294967295 Meters"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Start);
        RaceState state;
        MakeQBRace(state, 1);
        Header(state, 1).StartElev = c.Start;
        Header(state, 1).FinishElev = c.Finish;
        EXPECT_EQ((*ShowRaceInformation(state))[7], c.Drop);
    }
}

// Labels tells whether any label texts are expected; where it is false, Gender is not looked at.
// Summary is compared in every case.
struct StateCase {
    const char* Name;
    const char16_t* Software;
    int CurrentSex;
    bool Labels;
    const char16_t* Gender;
    const char16_t* Summary;
};

class RaceStateTextsTest : public ::testing::TestWithParam<StateCase> {};

// Men have a giant slalom with three competitors, ladies a super combined
// with none and no header at all.
TEST_P(RaceStateTextsTest, GenderLineAndSummary)
{
    const StateCase& c = GetParam();
    RaceState state;
    // Set by hand instead of through MakeQBRace, so that a case can have other software or no
    // gender yet.
    state.ConnectedSoftware = c.Software;
    state.RaceData().CurrentSex = c.CurrentSex;
    Header(state, 1).RaceType = 3;
    Header(state, 1).RaceName = u"Men's race";
    for (int32_t id = 1; id <= 3; ++id)
        AddCompetitor(state, id, 1);

    EXPECT_EQ(RaceSummary(state), c.Summary);
    const std::optional<RaceInformationTexts> texts = ShowRaceInformation(state);
    ASSERT_EQ(texts.has_value(), c.Labels);
    if (!texts)
        return;
    EXPECT_EQ((*texts)[2], c.Gender);
    // Only the men's header was filled, so gender 0 and gender 2 both read an untouched one and
    // differ in the gender line alone.
    if (c.CurrentSex != 1) {
        // Nothing received for this gender: prefixes with empty values and zero elevations.
        EXPECT_EQ(*texts, (RaceInformationTexts{u"Race Name : ", u"Event : ", c.Gender, u"Ski Area : ",
                                                u"Location : ", u"Start Elevation : 0 Meters",
                                                u"Finish Elevation : 0 Meters", u"Vertical Drop : 0 Meters"}));
    } else {
        EXPECT_EQ((*texts)[0], u"Race Name : Men's race");
        EXPECT_EQ((*texts)[1], u"Event : Giant Slalom");
    }
}

// The separators stay when the parts are empty: no event and no gender leave u", " followed by u"
// - 0 Competitors", hence the two blanks after the comma. Software is compared exactly, so u"QB "
// with a blank counts as not connected and gives neither labels nor summary.
INSTANTIATE_TEST_SUITE_P(
    Races, RaceStateTextsTest,
    ::testing::Values(StateCase{"Men", u"QB", 1, true, u"Gender : Male", u"Giant Slalom, Men - 3 Competitors"},
                      StateCase{"LadiesWithoutHeader", u"QB", 2, true, u"Gender : Female", u", Ladies - 0 Competitors"},
                      StateCase{"NoGenderYet", u"QB", 0, true, u"Gender : ", u",  - 0 Competitors"},
                      StateCase{"NotQB", u"QB ", 1, false, u"", u""}),
    [](const auto& info) { return std::string(info.param.Name); });

// Unlike the event label, the summary has no padding between the event and the comma.
TEST(RaceInformation, SummaryOfTheExampleAndTheTrimmedEvent)
{
    RaceState state;
    MakeQBRace(state, 2, 2);
    Header(state, 2).RaceType = 3;
    for (int32_t id = 1; id <= 87; ++id)
        AddCompetitor(state, id, 2);
    EXPECT_EQ(RaceSummary(state), u"Giant Slalom, Ladies - 87 Competitors");
    Header(state, 2).RaceType = 2;
    EXPECT_EQ(RaceSummary(state), u"Slalom, Ladies - 87 Competitors");
}

// Hour 0 reads as 12 am, 12 as 12 pm and 15 as 3 pm. The hour has no leading zero, minutes and
// seconds have two digits, and the six blanks at the end are part of the text.
TEST(StatusClock, TwelveHourClockWithLowerCaseMarker)
{
    const struct {
        int Hour, Minute, Second;
        const char16_t* Text;
    } cases[] = {
        {15, 4, 5, u"Tuesday, Mar 5, 2024  3:04:05 pm      "},
        {0, 30, 0, u"Tuesday, Mar 5, 2024  12:30:00 am      "},
        {12, 0, 0, u"Tuesday, Mar 5, 2024  12:00:00 pm      "},
        {11, 59, 59, u"Tuesday, Mar 5, 2024  11:59:59 am      "},
        {23, 9, 0, u"Tuesday, Mar 5, 2024  11:09:00 pm      "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Hour);
        EXPECT_EQ(FormatStatusClock({2024, 3, 5, c.Hour, c.Minute, c.Second}, u"Tuesday", u"Mar"), c.Text);
    }
    // The names are the caller's, in the user's language.
    EXPECT_EQ(FormatStatusClock({2031, 12, 31, 9, 0, 7}, u"mercredi", u"d\u00e9c."),
              u"mercredi, d\u00e9c. 31, 2031  9:00:07 am      ");
}

TEST(StatusClock, TitleLineCarriesBothPanels)
{
    RaceState state;
    MakeQBRace(state, 1);
    const TitleLineTexts texts = UpdateTitleLine(state, {2024, 3, 5, 15, 4, 5}, u"Tuesday", u"Mar");
    EXPECT_EQ(texts.Clock, u"Tuesday, Mar 5, 2024  3:04:05 pm      ");
    EXPECT_EQ(texts.Summary, u", Men - 0 Competitors");
    // The summary is worked out anew at each call, so it empties as soon as the software's name is
    // gone.
    state.ConnectedSoftware.clear();
    EXPECT_EQ(UpdateTitleLine(state, {2024, 3, 5, 15, 4, 5}, u"Tuesday", u"Mar").Summary, u"");
}
