#include "race/ResultRules.h"
// placeholder: implemented with the result rules
const HeaderDataType& CurrentHeader(const RaceState& state)
{
    static const HeaderDataType empty;
    const SexType* block = state.CurrentSexData();
    return block ? block->NonComp.Header : empty;
}
int CurrentCompetitorCount(const RaceState& state)
{
    const SexType* block = state.CurrentSexData();
    return block ? block->CompetitorCount : 0;
}
int32_t RunStatus(const RaceState&, const QBCompetitorType&, int) { return 0; }
int32_t ResultTime(const RaceState&, const QBCompetitorType&, int) { return 0; }
int32_t RankingTime(const RaceState&, const QBCompetitorType&, int) { return 0; }
Text ResultText(const RaceState&, const QBCompetitorType&, int) { return {}; }
int32_t ResultRank(const RaceState&, const QBCompetitorType&, int) { return 0; }
Text ResultTextWithRank(const RaceState&, const QBCompetitorType&, int) { return {}; }
Text EventName(const HeaderDataType&) { return {}; }
Text GenderName(const RaceState&) { return {}; }
int CountWithRun1Status(const RaceState&) { return 0; }
int CountWithBothRunStatus(const RaceState&) { return 0; }
BibSearchResult FindCompetitorByBib(const RaceState&, const Text&) { return {}; }
