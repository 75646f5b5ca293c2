/*
 * Checks which columns each list layout has, how the race state selects a layout, and how the sort
 * choice box follows it. The first test compares the column tables directly. The others build a
 * CompetitorList on a race and an in-memory box and call CurrentLayout, which works out the layout
 * from the connected software, the current gender and that gender's number of runs. The same call
 * refills the box when the layout has changed, so the tests change the state, call it, and then
 * look at the box.
 */
#include <gtest/gtest.h>

#include "display/CompetitorList.h"
#include "base/Errors.h"
#include "display/ListRace.h"

using namespace listtest;

namespace {

struct ColumnRow {
    const char16_t* Title;
    const char16_t* FieldKey;
    int32_t WidthPercent;
};

void ExpectLayout(int layout, const Text& name, const std::vector<ColumnRow>& columns)
{
    EXPECT_EQ(LayoutName(layout), name);
    const std::vector<LayoutColumn> shown = LayoutColumns(ListColumns(), layout);
    // A different size ends this helper at once, which keeps the indexing below within both lists;
    // the calling test itself goes on.
    ASSERT_EQ(shown.size(), columns.size());
    for (size_t c = 0; c < columns.size(); ++c) {
        SCOPED_TRACE(c + 1);
        EXPECT_EQ(Text(shown[c].Place.Heading), columns[c].Title);
        EXPECT_EQ(Text(shown[c].Column->Key), columns[c].FieldKey);
        EXPECT_EQ(shown[c].Place.WidthPercent, columns[c].WidthPercent);
    }
}

const std::vector<Text> SingleRunChoices{u"Automatic", u"Bib",  u"Start #", u"Name",  u"Team",
                                         u"Club",      u"Class", u"Result", u"Rank"};
// Rank appears after each of the three results, so its text alone does not tell the columns apart.
const std::vector<Text> TwoRunChoices{u"Automatic", u"Bib",     u"Start #", u"Name",     u"Team",
                                      u"Club",      u"Class",   u"1st Run", u"Rank",     u"2nd Run",
                                      u"Rank",      u"Combined", u"Rank"};

} // namespace

TEST(CompetitorLayouts, BothLayoutsAsTabledAndTheRestEmpty)
{
    // These percentages add up to 95, so a part of the width stays unassigned.
    ExpectLayout(1, u"Quenby Alpine Single Run",
                 {{u"Bib", u"Bib", 10},
                  {u"Start #", u"StartNumber", 10},
                  {u"Name", u"Name", 20},
                  {u"Team", u"Team", 10},
                  {u"Club", u"Club", 10},
                  {u"Class", u"Class", 10},
                  {u"Result", u"ResultRun1", 15},
                  {u"Rank", u"RankRun1", 10}});
    // Five columns of 7, the name's 20 and three pairs of 10 and 5 add up to 100.
    ExpectLayout(2, u"Quenby Alpine Two Run",
                 {{u"Bib", u"Bib", 7},
                  {u"Start #", u"StartNumber", 7},
                  {u"Name", u"Name", 20},
                  {u"Team", u"Team", 7},
                  {u"Club", u"Club", 7},
                  {u"Class", u"Class", 7},
                  {u"1st Run", u"ResultRun1", 10},
                  {u"Rank", u"RankRun1", 5},
                  {u"2nd Run", u"ResultRun2", 10},
                  {u"Rank", u"RankRun2", 5},
                  {u"Combined", u"ResultCombined", 10},
                  {u"Rank", u"RankCombined", 5}});
    // Numbers 3 to 20 are accepted and have no columns; 0 and 21, just outside the range, throw.
    for (int i = 3; i <= 20; ++i)
        EXPECT_TRUE(LayoutColumns(ListColumns(), i).empty()) << i;
    for (int outside : {0, 21})
        EXPECT_THROW(LayoutColumns(ListColumns(), outside), RangeCheckError) << outside;
}

struct LayoutCase {
    // Becomes part of the generated test's name, so it has to be unique and made of ASCII letters
    // and digits.
    const char* Name;
    const char16_t* Software;
    int CurrentSex;
    int NumRuns; // of gender 1
    int Layout;
};

class LayoutChoiceTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutChoiceTest, ChoosesLayoutAndOffersItsColumns)
{
    const LayoutCase& c = GetParam();
    RaceState state;
    state.ConnectedSoftware = c.Software;
    state.RaceData().CurrentSex = c.CurrentSex;
    state.RaceData().SexData[1].NonComp.Header.NumRuns = c.NumRuns;
    MemorySortChoiceBox box;
    CompetitorList list(state, box);
    // 0 means that no layout has been worked out yet. This check must come before CurrentLayout,
    // which stores its result there and fills the box.
    EXPECT_EQ(list.LayoutChoice(), 0);

    EXPECT_EQ(list.CurrentLayout(), c.Layout);
    EXPECT_EQ(list.LayoutChoice(), c.Layout);
    EXPECT_EQ(box.Items, c.Layout == 1 ? SingleRunChoices : TwoRunChoices);
    EXPECT_EQ(box.Current, u"Automatic");
}

// With QB the layout is 2 unless the current gender's header says one run. Without a chosen
// gender, the one run in gender 1's header does not count. Other software gets layout 1 even with
// two runs in the header.
INSTANTIATE_TEST_SUITE_P(
    Races, LayoutChoiceTest,
    ::testing::Values(LayoutCase{"OneRun", u"QB", 1, 1, 1}, LayoutCase{"TwoRuns", u"QB", 1, 2, 2},
                      LayoutCase{"HeaderNotReceived", u"QB", 1, 0, 2},
                      LayoutCase{"NoGenderChosenYet", u"QB", 0, 1, 2},
                      LayoutCase{"NotQBTwoRuns", u"XY", 1, 2, 1}, LayoutCase{"NotQBNothingYet", u"", 0, 0, 1}),
    [](const auto& info) { return std::string(info.param.Name); });

struct KeptChoiceCase {
    const char16_t* Chosen;
    const char16_t* AfterSwitch;
};

TEST(CompetitorLayouts, ChoiceSurvivesASwitchOnlyWhenTheNewLayoutOffersIt)
{
    // The choice is kept by its text, not by its column. 1st Run falls back to Automatic although
    // the new layout shows the same run as Result, while Rank stays because both layouts have that
    // heading.
    const KeptChoiceCase cases[] = {
        {u"2nd Run", u"Automatic"}, {u"1st Run", u"Automatic"}, {u"Combined", u"Automatic"},
        {u"Name", u"Name"},         {u"Rank", u"Rank"},         {u"Start #", u"Start #"},
    };
    for (const KeptChoiceCase& c : cases) {
        SCOPED_TRACE(TextToUtf8(c.Chosen));
        RaceState state;
        MakeQBRace(state, 2);
        MemorySortChoiceBox box;
        CompetitorList list(state, box);
        // The box has to be filled for the two-run layout first, so that the next call is a switch
        // and not a first fill.
        ASSERT_EQ(list.CurrentLayout(), 2);
        box.Current = c.Chosen;

        // The header that makes the race a one-run race.
        state.RaceData().SexData[1].NonComp.Header.NumRuns = 1;
        EXPECT_EQ(list.CurrentLayout(), 1);
        EXPECT_EQ(box.Items, SingleRunChoices);
        EXPECT_EQ(box.Current, c.AfterSwitch);
    }
}

TEST(CompetitorLayouts, ChoicesAreRefilledOnlyWhenTheLayoutChanges)
{
    RaceState state;
    MakeQBRace(state, 2);
    MemorySortChoiceBox box;
    CompetitorList list(state, box);
    list.CurrentLayout();
    // Set after the first fill, so a needless refill by one of the repeated calls would show in
    // the count.
    box.Current = u"Combined";
    for (int i = 0; i < 3; ++i)
        list.CurrentLayout();
    EXPECT_EQ(box.ItemFills, 1);
    EXPECT_EQ(box.Current, u"Combined");

    // Another gender with a one-run header, then the timing program's identity.
    state.RaceData().CurrentSex = 2;
    state.RaceData().SexData[2].NonComp.Header.NumRuns = 1;
    EXPECT_EQ(list.CurrentLayout(), 1);
    EXPECT_EQ(box.ItemFills, 2);
    // Two runs would give layout 2 under QB, but the name must match exactly: QB2 counts as other
    // software and gets layout 1. The layout stays the same, so nothing is refilled.
    state.RaceData().SexData[2].NonComp.Header.NumRuns = 2;
    state.ConnectedSoftware = u"QB2";
    EXPECT_EQ(list.CurrentLayout(), 1);
    EXPECT_EQ(box.ItemFills, 2);
}
