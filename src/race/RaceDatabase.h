#pragma once
// Operations on the race database and the one object that holds the race
// state a running connection shares: the database, the timing program's
// identity, the course status lines and the announced DNF bib.

#include <memory>

#include "race/RaceTypes.h"

// The built-in default of the audit key; the timing program scrambles with the same one.
extern const char16_t DefaultAuditKey[21];

void ResetRaceData(QBRaceType& race);
// Slot 1..500 of competitor compID in gender sex (appended when new), 0 when the gender is full.
int FindOrAddCompetitor(QBRaceType& race, int sex, int32_t compID);
void ClearCompetitor(QBRaceType& race, int sex, int slot);
// Removes the first match, gender 1 before gender 2; keeps the order of the rest.
void DeleteCompetitor(QBRaceType& race, int32_t compID);

class RaceState {
public:
    RaceState();

    QBRaceType& RaceData() { return *raceData_; }
    const QBRaceType& RaceData() const { return *raceData_; }

    // The current gender's block; nullptr while CurrentSex is not 1 or 2.
    SexType* CurrentSexData();
    const SexType* CurrentSexData() const;

    Text ConnectedSoftware;
    TimingLinesType TimingLines;
    Text DNFBib;
    Text AuditKey;

    bool IsQB() const { return ConnectedSoftware == u"QB"; }

private:
    std::unique_ptr<QBRaceType> raceData_;
};
