#include "race/RaceDatabase.h"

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
    for (int slot = 1; slot <= block.CompetitorCount; ++slot) {
        if (block.Competitors[slot].CompID == compID)
            return slot;
    }
    if (block.CompetitorCount >= MaxCompetitorsPerSex)
        return 0;
    ++block.CompetitorCount;
    block.Competitors[block.CompetitorCount].CompID = compID;
    return block.CompetitorCount;
}

void ClearCompetitor(QBRaceType& race, int sex, int slot)
{
    // Copied from an empty record rather than moved from a new one, so the
    // slot's texts keep their buffers for the message that refills them.
    static const QBCompetitorType empty;
    race.SexData[sex].Competitors[slot] = empty;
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
