/*
 * Checks the board title case by case: a fresh race state is filled alike for both genders, and
 * the composed text is compared, with an empty text expected where no title is due.
 */
#include <gtest/gtest.h>

#include "display/BoardTitle.h"
#include "race/Conversions.h"

TEST(BoardTitle, NamesRaceGenderAndRunInProgress)
{
    struct Case {
        const char* name;
        const char* software;
        int sex;
        int runs;
        bool secondStarted;
        const char16_t* expected;
    };
    const Case cases[] = {
        {"not the timing program", "XX", 1, 1, false, u""},
        {"no gender chosen", "QB", 0, 1, false, u""},
        {"men, one run", "QB", 1, 1, false, u"Cup Final  \u00B7  Men  \u00B7  Run 1"},
        {"ladies, first run of two", "QB", 2, 2, false, u"Cup Final  \u00B7  Ladies  \u00B7  Run 1"},
        {"ladies, second run started", "QB", 2, 2, true, u"Cup Final  \u00B7  Ladies  \u00B7  Run 2"},
        {"header missing", "QB", 1, 0, false, u"Cup Final  \u00B7  Men"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaceState state;
        state.ConnectedSoftware = AsciiText(c.software);
        state.RaceData().CurrentSex = c.sex;
        for (int sex = 1; sex <= 2; ++sex) {
            SexType& block = state.RaceData().SexData[sex];
            // The padding must not reach the title: the expected texts begin with the bare name.
            block.NonComp.Header.RaceName = u"  Cup Final  ";
            block.NonComp.Header.NumRuns = c.runs;
            // One competitor per gender is enough, since a single nonzero start time in the second
            // run turns "Run 1" into "Run 2".
            const int slot = FindOrAddCompetitor(state.RaceData(), sex, 5);
            if (c.secondStarted)
                block.Competitors[slot].Time[2].MicroStart = 1;
        }
        EXPECT_EQ(BoardTitleText(state), Text(c.expected));
    }
}
