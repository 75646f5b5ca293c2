/*
 * Exercises the storage of competitors: finding or adding by id, deleting, and resetting a race.
 * Each gender has its own block, whose slots are filled from 1 up to CompetitorCount without gaps.
 * Deleting moves the later competitors one slot down, so a slot number is good only until the next
 * deletion, while the id stays. A slot of 0 says that the gender is full.
 */
#include <memory>

#include <gtest/gtest.h>

#include "race/RaceDatabase.h"

namespace {

// Three competitors in gender 1 and the given ids in gender 2.
void AddCompetitors(QBRaceType& race, int sex, std::initializer_list<int32_t> ids)
{
    // Ids take slots in the order given when the block starts empty. The name repeats the id, so a
    // test can see whether a whole record moved or just its id.
    for (int32_t id : ids) {
        const int slot = FindOrAddCompetitor(race, sex, id);
        // On failure this leaves the helper only; the calling test goes on.
        ASSERT_NE(slot, 0);
        race.SexData[sex].Competitors[slot].Name = DecimalText(id);
    }
}

} // namespace

// Asking for 17 again returns its old slot and leaves the count at 2. The other gender's count is
// not touched.
TEST(RaceDatabase, FindOrAddAppendsAndFindsAgain)
{
    RaceState state;
    QBRaceType& race = state.RaceData();
    EXPECT_EQ(FindOrAddCompetitor(race, 1, 17), 1);
    EXPECT_EQ(FindOrAddCompetitor(race, 1, 9), 2);
    EXPECT_EQ(FindOrAddCompetitor(race, 1, 17), 1);
    EXPECT_EQ(race.SexData[1].CompetitorCount, 2);
    EXPECT_EQ(race.SexData[2].CompetitorCount, 0);
}

// Being full stops only additions: id 250 is still found. Once id 1 is deleted the other 499 move
// down, and 501 gets the freed last slot, 500.
TEST(RaceDatabase, FullGenderTakesNoMoreUntilADeletion)
{
    RaceState state;
    QBRaceType& race = state.RaceData();
    for (int id = 1; id <= MaxCompetitorsPerSex; ++id)
        ASSERT_EQ(FindOrAddCompetitor(race, 2, id), id);
    EXPECT_EQ(FindOrAddCompetitor(race, 2, 501), 0);
    EXPECT_EQ(race.SexData[2].CompetitorCount, 500);
    EXPECT_EQ(FindOrAddCompetitor(race, 2, 250), 250);
    DeleteCompetitor(race, 1);
    EXPECT_EQ(FindOrAddCompetitor(race, 2, 501), 500);
}

// Ids 20 and 30 move to slots 1 and 2. Slot 3 must equal a fresh record, or a later addition there
// could start with the old racer's data.
TEST(RaceDatabase, DeleteFirstOfThreeKeepsOrderAndEmptiesLastSlot)
{
    RaceState state;
    QBRaceType& race = state.RaceData();
    AddCompetitors(race, 1, {10, 20, 30});
    DeleteCompetitor(race, 10);
    const SexType& men = race.SexData[1];
    EXPECT_EQ(men.CompetitorCount, 2);
    EXPECT_EQ(men.Competitors[1].CompID, 20);
    EXPECT_EQ(men.Competitors[2].CompID, 30);
    EXPECT_EQ(men.Competitors[2].Name, u"30");
    EXPECT_EQ(men.Competitors[3], QBCompetitorType{});
}

// DeleteCompetitor is given no gender. One call removes one competitor, and the men's block is
// searched first.
TEST(RaceDatabase, DeleteInBothGendersRemovesMenFirstThenLadies)
{
    RaceState state;
    QBRaceType& race = state.RaceData();
    AddCompetitors(race, 1, {17});
    AddCompetitors(race, 2, {17});
    DeleteCompetitor(race, 17);
    EXPECT_EQ(race.SexData[1].CompetitorCount, 0);
    EXPECT_EQ(race.SexData[2].CompetitorCount, 1);
    DeleteCompetitor(race, 17);
    EXPECT_EQ(race.SexData[2].CompetitorCount, 0);
}

TEST(RaceDatabase, DeletingAnUnknownIdOrZeroChangesNothing)
{
    RaceState state;
    QBRaceType& race = state.RaceData();
    AddCompetitors(race, 1, {10, 20, 30});
    AddCompetitors(race, 2, {40});
    const auto before = std::make_unique<QBRaceType>(race); // too big for the stack
    for (int32_t id : {99, 0}) {
        SCOPED_TRACE(id);
        DeleteCompetitor(race, id);
        for (int sex = 1; sex <= 2; ++sex) {
            EXPECT_EQ(race.SexData[sex].CompetitorCount, before->SexData[sex].CompetitorCount);
            // Slot 4 lies past the competitors in use in both genders, so a write to an unused
            // slot is noticed as well.
            for (int slot = 1; slot <= 4; ++slot)
                EXPECT_EQ(race.SexData[sex].Competitors[slot], before->SexData[sex].Competitors[slot]);
        }
    }
}

// ConnectedSoftware belongs to the state around the race and survives. CurrentSex goes back to 0,
// for which CurrentSexData returns null, so its callers have to check the pointer.
TEST(RaceDatabase, ResetEmptiesEverythingButTheState)
{
    RaceState state;
    state.ConnectedSoftware = u"QB";
    QBRaceType& race = state.RaceData();
    AddCompetitors(race, 1, {1, 2});
    AddCompetitors(race, 2, {3});
    race.SexData[2].NonComp.Header.RaceName = u"Cup";
    race.CurrentSex = 2;
    ResetRaceData(race);
    EXPECT_EQ(race.CurrentSex, 0);
    for (int sex = 1; sex <= 2; ++sex) {
        EXPECT_EQ(race.SexData[sex].CompetitorCount, 0);
        EXPECT_EQ(race.SexData[sex].NonComp.Header, HeaderDataType{});
        EXPECT_EQ(race.SexData[sex].Competitors[1], QBCompetitorType{});
    }
    EXPECT_EQ(state.ConnectedSoftware, u"QB");
    EXPECT_EQ(state.CurrentSexData(), nullptr);
}

// Gender blocks are numbered 1 and 2, and an index outside them throws instead of touching
// neighbouring memory.
TEST(RaceDatabase, GenderBlockIndexedWithZeroIsARangeError)
{
    RaceState state;
    EXPECT_THROW(state.RaceData().SexData[0], RangeCheckError);
    EXPECT_THROW(state.RaceData().SexData[3], RangeCheckError);
}

// The count is set one too high by hand. Id 500 is found before the search leaves the block; an
// unknown id leads it to slot 501, where the index check throws.
TEST(RaceDatabase, CountBeyondTheBlockFindsWhatItHoldsAndIsARangeErrorPastIt)
{
    RaceState state;
    SexType& men = state.RaceData().SexData[1];
    for (int id = 1; id <= MaxCompetitorsPerSex; ++id)
        ASSERT_EQ(FindOrAddCompetitor(state.RaceData(), 1, id), id);
    men.CompetitorCount = MaxCompetitorsPerSex + 1;
    EXPECT_EQ(FindOrAddCompetitor(state.RaceData(), 1, 500), 500);
    EXPECT_THROW(FindOrAddCompetitor(state.RaceData(), 1, 501), RangeCheckError);
}
