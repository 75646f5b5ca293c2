/*
 * Nested records hold the race by value: two gender blocks, each with a header and numbered
 * competitor slots, and per competitor a timing record for each of two runs. CurrentSex picks the
 * block that the result code reads. Index the Array1 members from 1. Defaulted equality takes in a
 * new field by itself, but Empty() in RaceDatabase.cpp lists the fields by hand and must be
 * extended too.
 */
#pragma once
// The race database: the client's whole copy of the race, fixed in size and
// allocated once.

#include <cstdint>

#include "base/Array1.h"
#include "base/Text.h"

constexpr int MaxCompetitorsPerSex = 500;
constexpr int32_t CompAmountPaid = 2147483647; // a complimentary entry

struct TimeType {
    // Only 1 lets a run have a time; as text, 0 shows as DNS, 2 as DNF, 4 as DSQ, 5 as DNQ and
    // other values as blank.
    int32_t Status = 0;
    // Instants are in microseconds, and 0 means not recorded: RunTime gives no time when start or
    // finish is 0.
    int64_t MicroStart = 0;
    int64_t MicroFinish = 0;
    Array1<int64_t, 6> MicroInterval;
    Array1<int64_t, 3> MicroStartOfSpeed;
    Array1<int64_t, 3> MicroEndOfSpeed;
    int32_t GateNumber = 0;
    Text DSQRule;
    int32_t SystemStart = 0;
    int32_t StartSequence = 0;
    int32_t FinishSequence = 0;
    int32_t AssStart = 0;
    int64_t Alt1Start = 0;
    int64_t Alt1Fini = 0;
    int64_t Alt1Elapsed = 0;
    int64_t Alt2Start = 0;
    int64_t Alt2Fini = 0;
    int64_t Alt2Elapsed = 0;
    Array1<Text, 20> Audit;

    bool operator==(const TimeType&) const = default;
};

struct QBCompetitorType {
    Text Bib;
    Text StartNumber;
    Text Name;
    Text USSANumber;
    Text FISNumber;
    Text CompClass;
    Text Team;
    int32_t YearOfBirth = 0;
    Array1<int32_t, 6> UssaPoints;
    Array1<int32_t, 6> FisPoints;
    bool Disabled = false;
    Array1<TimeType, 2> Time;
    int32_t AmountPaid = 0;
    Text Notes;
    bool LicenceFulfilled = false;
    bool SnowSeed = false;
    Text ClubQuota;
    int32_t HalfPPoints = 0;
    int32_t BoarderXPoints = 0;
    int32_t PGSPoints = 0;
    int32_t SlopeSPoints = 0;
    bool SnowboardPreQ = false;
    Array1<int32_t, 3> XCPoints;
    Array1<int32_t, 3> XCFISPoints;
    char16_t MastersSex = 0;
    int32_t FISHalfPPoints = 0;
    int32_t FISBoarderXPoints = 0;
    int32_t FISPGSPoints = 0;
    int32_t FISSlopeSPoints = 0;
    int32_t Distance = 0;
    Text XCSeed;
    Text TTRGR;
    Text TTRNationality;
    Text TTRSponsor;
    Text TTRBirthdate;
    Text TTRID;
    int32_t CompID = 0;

    bool operator==(const QBCompetitorType&) const = default;
};

struct HeaderDataType {
    Text Country;
    Text SkiAreaName;
    Text TimingEquipment;
    Text RaceName;
    int32_t NumIntervals = 0;
    double RaceDate = 0.0;
    int32_t RaceType = 0;
    char16_t RaceLevel = 0;
    Text RaceLocation;
    int32_t StartElev = 0;
    int32_t FinishElev = 0;
    Text Weather;
    Text Snow;
    // Exactly 1 makes the combined result the first run's; 0 does not.
    int32_t NumRuns = 0;

    bool operator==(const HeaderDataType&) const = default;
};

struct NonCompType {
    HeaderDataType Header;
};

struct SexType {
    Array1<QBCompetitorType, MaxCompetitorsPerSex> Competitors;
    NonCompType NonComp;
    // Slots 1 to this count are in use without gaps, as DeleteCompetitor moves later records down.
    int32_t CompetitorCount = 0;
};

struct QBRaceType {
    Array1<SexType, 2> SexData;
    int32_t CurrentSex = 0;
};

// One line of the live course status: bib, the texts of the run 1, run 2 and
// combined columns, and the name.
struct TimingDataLineType {
    Array1<Text, 5> Items;
    bool operator==(const TimingDataLineType&) const = default;
};

using TimingLinesType = Array1<TimingDataLineType, 8>;
