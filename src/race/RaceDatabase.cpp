#include "race/RaceDatabase.h"

#include <type_traits>

const char16_t DefaultAuditKey[21] = u"SkarvinQuenbyAudit20";

void ResetRaceData(QBRaceType& race)
{
    for (int sex = 1; sex <= 2; ++sex) {
        SexType& block = race.SexData[sex];
        // Slots above the count are empty already; emptying only the used ones
        // keeps a reset cheap however large the fixed block is.
        for (int slot = 1; slot <= block.CompetitorCount; ++slot)
            block.Competitors[slot] = QBCompetitorType{};
        block.NonComp = NonCompType{};
        block.CompetitorCount = 0;
    }
    race.CurrentSex = 0;
}

int FindOrAddCompetitor(QBRaceType& race, int sex, int32_t compID)
{
    SexType& block = race.SexData[sex];
    if (block.CompetitorCount <= MaxCompetitorsPerSex) {
        // Every slot looked at is in the block, so the scan reads the records
        // without checking each index.
        const QBCompetitorType* slots = block.Competitors.items.data();
        for (int at = 0; at < block.CompetitorCount; ++at) {
            if (slots[at].CompID == compID)
                return at + 1;
        }
    } else {
        for (int slot = 1; slot <= block.CompetitorCount; ++slot) {
            if (block.Competitors[slot].CompID == compID)
                return slot;
        }
    }
    if (block.CompetitorCount >= MaxCompetitorsPerSex)
        return 0;
    ++block.CompetitorCount;
    block.Competitors[block.CompetitorCount].CompID = compID;
    return block.CompetitorCount;
}

namespace {

// Emptied in place, field by field, rather than assigned an empty record:
// the texts keep their buffers for the message that refills them, and an
// empty text costs no copy. A new field of a record is emptied here too.
void Empty(Text& text) { text.clear(); }
void Empty(TimeType& time);

// A field added to either record changes its size and stops the build here
// until it is emptied below too; a field left out would outlive a resend.
static_assert(sizeof(TimeType) == 864 && sizeof(QBCompetitorType) == 2360,
              "a new field of TimeType or QBCompetitorType must be emptied by Empty()");

template <class Value>
    requires std::is_arithmetic_v<Value>
void Empty(Value& value)
{
    value = Value{};
}

template <class Item, int Count>
void Empty(Array1<Item, Count>& items)
{
    for (Item& item : items.items)
        Empty(item);
}

void Empty(TimeType& time)
{
    Empty(time.Status);
    Empty(time.MicroStart);
    Empty(time.MicroFinish);
    Empty(time.MicroInterval);
    Empty(time.MicroStartOfSpeed);
    Empty(time.MicroEndOfSpeed);
    Empty(time.GateNumber);
    Empty(time.DSQRule);
    Empty(time.SystemStart);
    Empty(time.StartSequence);
    Empty(time.FinishSequence);
    Empty(time.AssStart);
    Empty(time.Alt1Start);
    Empty(time.Alt1Fini);
    Empty(time.Alt1Elapsed);
    Empty(time.Alt2Start);
    Empty(time.Alt2Fini);
    Empty(time.Alt2Elapsed);
    Empty(time.Audit);
}

void Empty(QBCompetitorType& c)
{
    Empty(c.Bib);
    Empty(c.StartNumber);
    Empty(c.Name);
    Empty(c.USSANumber);
    Empty(c.FISNumber);
    Empty(c.CompClass);
    Empty(c.Team);
    Empty(c.YearOfBirth);
    Empty(c.UssaPoints);
    Empty(c.FisPoints);
    Empty(c.Disabled);
    Empty(c.Time);
    Empty(c.AmountPaid);
    Empty(c.Notes);
    Empty(c.LicenceFulfilled);
    Empty(c.SnowSeed);
    Empty(c.ClubQuota);
    Empty(c.HalfPPoints);
    Empty(c.BoarderXPoints);
    Empty(c.PGSPoints);
    Empty(c.SlopeSPoints);
    Empty(c.SnowboardPreQ);
    Empty(c.XCPoints);
    Empty(c.XCFISPoints);
    Empty(c.MastersSex);
    Empty(c.FISHalfPPoints);
    Empty(c.FISBoarderXPoints);
    Empty(c.FISPGSPoints);
    Empty(c.FISSlopeSPoints);
    Empty(c.Distance);
    Empty(c.XCSeed);
    Empty(c.TTRGR);
    Empty(c.TTRNationality);
    Empty(c.TTRSponsor);
    Empty(c.TTRBirthdate);
    Empty(c.TTRID);
    Empty(c.CompID);
}

} // namespace

void ClearCompetitor(QBRaceType& race, int sex, int slot)
{
    Empty(race.SexData[sex].Competitors[slot]);
}

void DeleteCompetitor(QBRaceType& race, int32_t compID)
{
    for (int sex = 1; sex <= 2; ++sex) {
        SexType& block = race.SexData[sex];
        for (int slot = 1; slot <= block.CompetitorCount; ++slot) {
            if (block.Competitors[slot].CompID != compID)
                continue;
            for (int later = slot; later < block.CompetitorCount; ++later)
                block.Competitors[later] = std::move(block.Competitors[later + 1]);
            block.Competitors[block.CompetitorCount] = QBCompetitorType{};
            --block.CompetitorCount;
            return;
        }
    }
}

RaceState::RaceState()
    : AuditKey(DefaultAuditKey), raceData_(std::make_unique<QBRaceType>())
{
}

SexType* RaceState::CurrentSexData()
{
    const int sex = raceData_->CurrentSex;
    return (sex == 1 || sex == 2) ? &raceData_->SexData[sex] : nullptr;
}

const SexType* RaceState::CurrentSexData() const
{
    const int sex = raceData_->CurrentSex;
    return (sex == 1 || sex == 2) ? &raceData_->SexData[sex] : nullptr;
}
