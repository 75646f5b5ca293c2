#pragma once
// Hand-filled races for the competitor list tests.

#include <cstdint>
#include <vector>

#include "race/RaceDatabase.h"

namespace listtest {

// An "QB" race with the given number of runs for gender sex, which is the current one.
inline void MakeQBRace(RaceState& state, int numRuns, int sex = 1)
{
    state.ConnectedSoftware = u"QB";
    state.RaceData().CurrentSex = sex;
    state.RaceData().SexData[sex].NonComp.Header.NumRuns = numRuns;
}

inline QBCompetitorType& AddCompetitor(RaceState& state, int32_t compID, int sex = 1)
{
    QBRaceType& race = state.RaceData();
    const int slot = FindOrAddCompetitor(race, sex, compID);
    return race.SexData[sex].Competitors[slot];
}

// A run with a status and, when ms is not 0, start and finish instants ms apart.
inline void SetRun(QBCompetitorType& competitor, int run, int32_t status, int64_t ms = 0)
{
    TimeType& time = competitor.Time[run];
    time.Status = status;
    time.MicroStart = ms != 0 ? 36'000'000'000 : 0;
    time.MicroFinish = ms != 0 ? 36'000'000'000 + ms * 1000 : 0;
}

// The CompIDs of the current gender in storage order.
inline std::vector<int32_t> StorageOrder(const RaceState& state)
{
    std::vector<int32_t> ids;
    const SexType* block = state.CurrentSexData();
    for (int i = 1; block && i <= block->CompetitorCount; ++i)
        ids.push_back(block->Competitors[i].CompID);
    return ids;
}

} // namespace listtest
