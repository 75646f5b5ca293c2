/*
 * Checks how competitors are found by typed text, which ones a follow list marks, and how those
 * marks reach the list rows, the timing board and the announcer's line. The search returns slots,
 * and ListRowMarks joins it with the follow list into one mark per row. The follow list changes
 * through Toggle, is cleared or kept by ShowRace, and goes to and from plain texts with Save and
 * Load.
 */
#include <gtest/gtest.h>

#include "display/Announcer.h"
#include "display/CompetitorMarks.h"
#include "display/TimingBoard.h"
#include "race/Conversions.h"

namespace {

class Marks : public ::testing::Test {
protected:
    // The four take slots 1 to 4 while their ids run from 12 to 15, so a mix-up of slot and id
    // shows.
    Marks()
    {
        state.ConnectedSoftware = u"QB";
        state.RaceData().CurrentSex = 1;
        Men().NonComp.Header.NumRuns = 1;
        Men().NonComp.Header.RaceName = u"Cup";
        Add(12, u"12", u"BERG, Anna", u"Summit", u"Nordic SC");
        Add(13, u"112", u"LIND, Per", u"Valley", u"Bergen IL");
        Add(14, u"7", u"ÅSEN, Kari", u"Summit", u"");
        Add(15, u"8", u"MOE, Ola", u"", u"Nordic SC");
    }
    SexType& Men() { return state.RaceData().SexData[1]; }
    void Add(int32_t compID, const char16_t* bib, const char16_t* name, const char16_t* team, const char16_t* club)
    {
        const int slot = FindOrAddCompetitor(state.RaceData(), 1, compID);
        QBCompetitorType& c = Men().Competitors[slot];
        c.Bib = bib;
        c.Name = name;
        c.Team = team;
        c.ClubQuota = club;
    }
    const QBCompetitorType& At(int slot) { return Men().Competitors[slot]; }

    RaceState state;
};

} // namespace

TEST_F(Marks, FindMatchesBibExactlyAndNamesTeamsClubsInPart)
{
    struct Case {
        const char16_t* query;
        std::vector<int> slots;
    };
    const Case cases[] = {
        {u"12", {1}},            // the bib, not the 12 inside 112
        {u" 112 ", {2}},         // blanks around a bib do not count
        {u"berg", {1, 2}},       // a name's part, and a club's
        {u"SUMMIT", {1, 3}},     // a team, whatever the case
        {u"åsen", {3}},          // Latin letters beyond ASCII fold too
        {u"nordic sc", {1, 4}},  // a club
        {u"Zermatt", {}},        // no match
        {u"", {}},               // nothing typed matches nothing
        {u"   ", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(TextToUtf8(c.query));
        EXPECT_EQ(FindCompetitors(state, c.query), c.slots);
    }
    state.RaceData().CurrentSex = 0;
    EXPECT_TRUE(FindCompetitors(state, u"berg").empty());
}

TEST_F(Marks, NextMatchGoesOnAndWrapsRound)
{
    const std::vector<int> matches{2, 5, 9};
    EXPECT_EQ(NextMatch(matches, 2), 5);
    EXPECT_EQ(NextMatch(matches, 5), 9);
    EXPECT_EQ(NextMatch(matches, 9), 2);
    EXPECT_EQ(NextMatch(matches, 4), 2); // the selection is no match: the first
    EXPECT_EQ(NextMatch(matches, 0), 2);
    // Slots start at 1, which leaves 0 free to mean no match.
    EXPECT_EQ(NextMatch({}, 3), 0);
}

TEST_F(Marks, FollowingACompetitorTeamOrClubMarksItsRows)
{
    FollowList follow;
    // Toggle returns whether the entry is followed afterwards: adding gives true, while removing
    // one or refusing a blank one gives false.
    EXPECT_TRUE(follow.Toggle(FollowList::CompetitorEntry(At(2))));
    EXPECT_TRUE(follow.Toggle({FollowKind::Team, u" Summit "}));
    EXPECT_FALSE(follow.Toggle({FollowKind::Club, u"  "})); // nothing to follow
    EXPECT_TRUE(follow.Follows(At(1)));  // team
    EXPECT_TRUE(follow.Follows(At(2)));  // the competitor
    EXPECT_TRUE(follow.Follows(At(3)));  // team
    EXPECT_FALSE(follow.Follows(At(4)));
    // Equals the entry added as " Summit " because blanks around a name do not count; otherwise
    // this would add a second entry.
    EXPECT_FALSE(follow.Toggle({FollowKind::Team, u"Summit"})); // again: unfollowed
    EXPECT_FALSE(follow.Follows(At(1)));

    follow.Toggle({FollowKind::Club, u"Nordic SC"});
    const std::vector<RowMark> marks = ListRowMarks(state, u"lind", follow);
    // Four competitors give five marks, so that a slot, counted from 1, is the index of its own
    // mark.
    ASSERT_EQ(marks.size(), 5u);
    // The first flag says that the row matches the query, the second that it is followed; slot 2
    // below has both.
    EXPECT_EQ(marks[1], (RowMark{false, true}));
    EXPECT_EQ(marks[2], (RowMark{true, true}));
    EXPECT_EQ(marks[3], (RowMark{false, false}));
    EXPECT_EQ(marks[4], (RowMark{false, true}));
    // Takes the competitor id, not the slot: 15 is slot 4, followed through its club, and an
    // unknown id is simply not followed.
    EXPECT_TRUE(FollowsCompID(state, follow, 15));
    EXPECT_FALSE(FollowsCompID(state, follow, 14));
    EXPECT_FALSE(FollowsCompID(state, follow, 99));
}

TEST_F(Marks, FollowListBelongsToItsRaceUnlessKept)
{
    FollowList follow;
    follow.Toggle({FollowKind::Team, u"Summit"}); // before any header: for the race that comes
    EXPECT_TRUE(follow.ShowRace(u" Cup ", false));
    EXPECT_FALSE(follow.Empty());
    EXPECT_FALSE(follow.ShowRace(u"Cup", false)); // the same race: kept
    EXPECT_FALSE(follow.ShowRace(u"", false));    // a cleared race has no name yet: kept
    EXPECT_FALSE(follow.Empty());
    // The return value tells that the race changed, not that entries were dropped.
    EXPECT_TRUE(follow.ShowRace(u"Final", true)); // kept across races on request
    EXPECT_FALSE(follow.Empty());
    EXPECT_TRUE(follow.ShowRace(u"Slalom", false)); // another race: cleared
    EXPECT_TRUE(follow.Empty());
    EXPECT_EQ(follow.RaceName(), u"Slalom");
}

TEST_F(Marks, FollowListSavesAndLoadsSkippingWhatItDoesNotKnow)
{
    FollowList follow;
    follow.Toggle(FollowList::CompetitorEntry(At(1)));
    follow.Toggle({FollowKind::Team, u"Summit"});
    // The colon inside the name checks that loading splits a saved text at the first colon only.
    follow.Toggle({FollowKind::Club, u"Bergen: IL"});
    const std::vector<Text> saved = follow.Save();
    EXPECT_EQ(saved, (std::vector<Text>{u"c:12", u"t:Summit", u"k:Bergen: IL"}));

    FollowList loaded;
    std::vector<Text> stored = saved;
    // An unknown kind, a missing colon, a blank name and an empty text are each skipped without
    // disturbing the valid entries.
    stored.insert(stored.end(), {u"x:1", u"c", u"t: ", u"", u"club"});
    loaded.Load(u"Cup", stored);
    EXPECT_EQ(loaded.Entries(), follow.Entries());
    EXPECT_EQ(loaded.RaceName(), u"Cup");
}

TEST_F(Marks, BoardRowsOfFollowedRacersAndTheAnnouncersOwnLine)
{
    CourseBoard board;
    StoreTimingLine(state.TimingLines, 1, u"7,,,,");
    StoreTimingLine(state.TimingLines, 3, u"112,,,,");
    StoreTimingLine(state.TimingLines, 6, u"8,,,,");
    StoreTimingLine(state.TimingLines, 7, u"99,,,,"); // no such competitor
    RebuildCourseBoard(state, board);
    FollowList follow;
    EXPECT_TRUE(FollowedBoardRows(board, state, follow).empty());
    follow.Toggle({FollowKind::Team, u"Valley"});
    follow.Toggle({FollowKind::Club, u"Nordic SC"});
    EXPECT_EQ(FollowedBoardRows(board, state, follow), (std::vector<int>{5, 10}));

    Men().Competitors[2].Time[1].MicroStart = 36'000'000'000;
    // The split of 21.456 s shows as 21.45 below, cut off rather than rounded.
    Men().Competitors[2].Time[1].MicroInterval[1] = 36'000'000'000 + 21'456'000;
    const AnnouncerScreen screen = Announcer().Compute(state, &follow);
    ASSERT_EQ(screen.OnCourse.size(), 1u);
    EXPECT_TRUE(screen.OnCourse[0].Followed);
    EXPECT_EQ(FollowedOnCourseText(screen.OnCourse[0]), u"112  LIND, Per  (Valley)  split 1  21.45 (1)");
    EXPECT_FALSE(Announcer().Compute(state).OnCourse[0].Followed);
}
