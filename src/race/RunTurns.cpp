#include "race/RunTurns.h"

#include <algorithm>

#include "race/ResultRules.h"

namespace {

// A start number as the start order counts it; -1 when it is not a plain
// number, which then places the racer nowhere in the order.
int64_t StartNumberOf(const QBCompetitorType& competitor)
{
    const Text number = Trim(competitor.StartNumber);
    if (number.empty() || number.size() > 9)
        return -1;
    int64_t value = 0;
    for (char16_t c : number) {
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

bool HasHadTurn(const TimeType& run) { return run.MicroStart != 0 || run.Status != 0; }

const QBCompetitorType* CompetitorWithBib(const RaceState& state, const Text& bib)
{
    const BibSearchResult found = FindCompetitorByBib(state, bib);
    return found.Found ? &state.CurrentSexData()->Competitors[found.Index] : nullptr;
}

} // namespace

RunTurns ReadRunTurns(const RaceState& state)
{
    RunTurns turns;
    const SexType* block = state.CurrentSexData();
    if (!block)
        return turns;
    for (int slot = 1; slot <= block->CompetitorCount; ++slot) {
        const QBCompetitorType& competitor = block->Competitors[slot];
        for (int run = 1; run <= 2; ++run) {
            if (HasHadTurn(competitor.Time[run]))
                turns.Runs[run].Begun = true;
        }
        if (HasHadTurn(competitor.Time[1]))
            turns.Runs[1].ReachedStartNumber = std::max(turns.Runs[1].ReachedStartNumber, StartNumberOf(competitor));
    }

    const Text gate = Trim(state.TimingLines[1].Items[1]);
    bool courseEmpty = gate.empty();
    if (!gate.empty())
        turns.AtStartOrOnCourse.push_back(gate);
    for (int line = 2; line <= 5; ++line) {
        const Text bib = Trim(state.TimingLines[line].Items[1]);
        if (!bib.empty()) {
            turns.AtStartOrOnCourse.push_back(bib);
            courseEmpty = false;
        }
    }

    // The course lines belong to the latest run begun, or to the next one
    // once the racer in the gate has had a turn in it.
    const int latest = turns.Runs[2].Begun ? 2 : turns.Runs[1].Begun ? 1 : 0;
    int courseRun = latest;
    const QBCompetitorType* inGate = gate.empty() ? nullptr : CompetitorWithBib(state, gate);
    if (inGate && latest >= 1 && HasHadTurn(inGate->Time[latest]))
        courseRun = latest + 1;
    if (inGate && courseRun == 1)
        turns.Runs[1].ReachedStartNumber = std::max(turns.Runs[1].ReachedStartNumber, StartNumberOf(*inGate));
    for (int run = 1; run <= 2; ++run) {
        RunTurns::Run& r = turns.Runs[run];
        r.Over = r.Begun && (run < courseRun || (run == courseRun && courseEmpty));
    }
    return turns;
}

bool TurnHasPassed(const RunTurns& turns, const QBCompetitorType& competitor, int run)
{
    if (run != 1 && run != 2)
        return false;
    const RunTurns::Run& r = turns.Runs[static_cast<size_t>(run)];
    // Started: on course, or its result still to come.
    if (!r.Begun || competitor.Time[run].MicroStart != 0)
        return false;
    const auto there = std::find_if(turns.AtStartOrOnCourse.begin(), turns.AtStartOrOnCourse.end(),
                                    [&](const Text& bib) { return SameBib(bib, competitor.Bib); });
    if (there != turns.AtStartOrOnCourse.end())
        return false;
    if (r.Over)
        return true;
    // Only the first run starts in start-number order; the second's order is not sent.
    if (run != 1)
        return false;
    const int64_t number = StartNumberOf(competitor);
    return number >= 0 && number < r.ReachedStartNumber;
}
