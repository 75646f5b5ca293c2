/*
 * Works out which run a race is in and joins the race name, gender and run into one title line.
 */
#include "display/BoardTitle.h"

#include <algorithm>

#include "base/NumberFormat.h"
#include "race/Conversions.h"
#include "race/ResultRules.h"
#include "stream/NumberReaders.h"

int RunInProgress(const RaceState& state)
{
    const SexType* block = state.CurrentSexData();
    if (!block || CurrentHeader(state).NumRuns != 2)
        return 1;
    // Records are numbered from 1, so the clamp keeps i within 1 to MaxCompetitorsPerSex whatever
    // count is stored.
    const int count = std::clamp<int>(block->CompetitorCount, 0, MaxCompetitorsPerSex);
    for (int i = 1; i <= count; ++i) {
        const TimeType& second = block->Competitors[i].Time[2];
        if (second.Status != 0 || second.MicroStart != 0)
            return 2;
    }
    return 1;
}

Text BoardTitleText(const RaceState& state, const Text& runWord, const RaceSummaryWords& words)
{
    static const Text separator = u"  \u00B7  ";
    Text title;
    auto add = [&title](const Text& part) {
        if (part.empty())
            return;
        // The separator goes in only between parts, so without a race name the title starts with
        // the gender.
        if (!title.empty())
            title += separator;
        title += part;
    };
    if (state.IsQB() && state.CurrentSexData()) {
        add(TrimSpaces(CurrentHeader(state).RaceName));
        add(GenderWord(state, words));
        if (CurrentHeader(state).NumRuns >= 1)
            add(runWord + u" " + DecimalText(RunInProgress(state)));
    }
    return title;
}
