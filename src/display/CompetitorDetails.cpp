/*
 * Turns one competitor record into the texts and flags the information dialog shows.
 * DescribeCompetitor copies or formats the personal fields, has DescribeRun do the same for each
 * of the two runs, and takes from the current race header which parts are shown or enabled.
 */
#include "display/CompetitorDetails.h"

#include <string>

#include "race/Conversions.h"
#include "race/ResultRules.h"
#include "stream/NumberReaders.h"

namespace {

constexpr int DisqualifiedStatus = 4;
constexpr char16_t FisRaceLevels[] = u"ACFNW";

RunDetails DescribeRun(const RaceState& state, const QBCompetitorType& competitor, int run, bool twoRuns)
{
    RunDetails details;
    const TimeType& time = competitor.Time[run];
    details.Result = TrimSpaces(ResultText(state, competitor, run));
    details.GateNumber = DecimalText(time.GateNumber);
    details.DSQRule = time.DSQRule;
    const bool disqualified = RunStatus(state, competitor, run) == DisqualifiedStatus;
    // The second run's result is hidden in a one-run race, and the gate goes with it. A second-run
    // DSQ there gives ResultShown false, GateShown false and RuleShown true.
    details.ResultShown = run == 1 || twoRuns;
    details.GateShown = disqualified && details.ResultShown;
    // The rule of a second-run disqualification shows even in a one-run race.
    details.RuleShown = disqualified;
    return details;
}

bool IsFisRaceLevel(char16_t level)
{
    // The length 5 keeps the terminating zero of FisRaceLevels out of the search.
    return level != 0 && std::char_traits<char16_t>::find(FisRaceLevels, 5, level) != nullptr;
}

} // namespace

CompetitorDetails DescribeCompetitor(const RaceState& state, const QBCompetitorType& competitor)
{
    const HeaderDataType& header = CurrentHeader(state);
    const bool twoRuns = header.NumRuns == 2;

    CompetitorDetails details;
    details.Bib = competitor.Bib;
    details.StartNumber = competitor.StartNumber;
    details.NationalNumber = competitor.USSANumber;
    details.FisNumber = competitor.FISNumber;
    details.Name = competitor.Name;
    details.YearOfBirth = IntToTextOrBlank(competitor.YearOfBirth, 0);
    details.Team = competitor.Team;
    details.Club = TrimSpaces(competitor.ClubQuota);
    details.Class = competitor.CompClass;
    details.AmountPaid =
        competitor.AmountPaid == CompAmountPaid ? Text(u"Comp") : FixedPointToText(competitor.AmountPaid, 2);
    details.Notes = competitor.Notes;
    details.Runs = {DescribeRun(state, competitor, 1, twoRuns), DescribeRun(state, competitor, 2, twoRuns)};
    details.SnowSeed = competitor.SnowSeed;
    // Disciplines count from 1 in the record and from 0 in the details, so discipline 1 lands at
    // index 0. A RaceType outside 1 to 6 leaves every row disabled.
    for (int i = 1; i <= DisciplineCount; ++i) {
        const auto at = static_cast<size_t>(i - 1);
        details.NationalPoints[at] = FixedPointToText(competitor.UssaPoints[i], 2);
        details.FisPoints[at] = FixedPointToText(competitor.FisPoints[i], 2);
        details.DisciplineEnabled[at] = header.RaceType == i;
    }
    details.FisShown = IsFisRaceLevel(header.RaceLevel);
    return details;
}
