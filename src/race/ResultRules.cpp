/*
 * Turns the start and finish instants of the current gender's competitors into run times, combined
 * times, ranks and display texts. Everything rests on RunTime, which gives milliseconds, with 0
 * standing for "no time", so callers test for 0 before they rank or print. Kind 1 or 2 means a run
 * and 3 the combined result, which EffectiveKind redirects to run 1 in a one-run race. Ranks come
 * either from a scan of the competitors (ResultRank) or from times gathered beforehand
 * (ResultRanking, FieldRanks), and both routes must count alike. Nothing here changes the race
 * state; the gathered structures are snapshots and must be read again after a change.
 */
#include "race/ResultRules.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>

#include "race/Conversions.h"
#include "race/RunTurns.h"
#include "race/TimeTexts.h"

namespace {

// A time that does not fit 32 bits is no time at all: only a garbled pair of
// instants gives one, and showing it would rank it among real results.
int32_t TimeOrNone(int64_t ms)
{
    if (ms < std::numeric_limits<int32_t>::min() || ms > std::numeric_limits<int32_t>::max())
        return 0;
    return static_cast<int32_t>(ms);
}

// Milliseconds from microsecond instants, 0 unless both instants are set and the status is 1.
// Dividing by 10000 drops everything below a hundredth and the factor 10 brings it back to
// milliseconds: 83456789 gives 8345, then 83450.
int32_t RunTime(const TimeType& run)
{
    if (run.MicroFinish == 0 || run.MicroStart == 0 || run.Status != 1)
        return 0;
    int64_t elapsed = 0;
    // The instants come as 64-bit values, and a garbled pair may lie so far apart that a plain
    // subtraction would overflow, which is undefined for signed integers.
    if (__builtin_sub_overflow(run.MicroFinish, run.MicroStart, &elapsed))
        return 0;
    // Cut to whole hundredths, never rounded.
    return TimeOrNone(elapsed / 10000 * 10);
}

// Adds in 64 bits, so that two large times cannot wrap before TimeOrNone checks the range.
int32_t SumOrNone(int32_t first, int32_t second)
{
    return TimeOrNone(static_cast<int64_t>(first) + second);
}

bool IsRunKind(int kind) { return kind == 1 || kind == 2; }

// In a one-run race the combined result is the first run's.
int EffectiveKind(const RaceState& state, int kind)
{
    // Kinds 1 and 2 pass through unchanged, and so does 3 for any number of runs other than 1.
    return (kind == 3 && CurrentHeader(state).NumRuns == 1) ? 1 : kind;
}

// RunStatus and ResultTime once the kind is effective: they read no header,
// so a pass over every competitor looks the header up once, not per competitor.
int32_t StatusOfKind(const QBCompetitorType& competitor, int kind)
{
    if (IsRunKind(kind))
        return competitor.Time[kind].Status;
    // The combined status knows just 1 and 0: a status such as 2 or 4 in either run comes out as 0
    // here, so the reason has to be read from the run itself.
    if (kind == 3)
        return (competitor.Time[1].Status == 1 && competitor.Time[2].Status == 1) ? 1 : 0;
    return 0;
}

// The combined time needs a time in both runs: 83450 and 84120 give 167570, while 83450 and 0 give
// 0 and not 83450.
int32_t TimeOfKind(const QBCompetitorType& competitor, int kind)
{
    if (IsRunKind(kind))
        return RunTime(competitor.Time[kind]);
    if (kind != 3)
        return 0;
    const int32_t t1 = RunTime(competitor.Time[1]);
    const int32_t t2 = RunTime(competitor.Time[2]);
    if (competitor.Time[1].Status == 1 && competitor.Time[2].Status == 1 && t1 != 0 && t2 != 0)
        return SumOrNone(t1, t2);
    return 0;
}

Text WithRank(const Text& text, int32_t rank)
{
    return rank != 0 ? text + u" (" + DecimalText(rank) + u")" : text;
}

// Fills the rankings asked for (run 1, run 2, combined; null for one not
// wanted) from the field's standings, sorted when many ranks will be asked.
void RankKinds(const FieldResults& field, const std::array<ResultRanking*, 3>& rankings, bool sort)
{
    // Each ranking counts its own entries, so the three lists may differ in length. None can
    // outgrow its array, as a standing adds at most one entry per list and field.Count is capped
    // at the same size.
    const auto add = [](ResultRanking* ranking, int32_t time) {
        if (ranking)
            ranking->Finished[ranking->FinishedCount++] = time;
    };
    for (int i = 0; i < field.Count; ++i) {
        const FieldStanding& standing = field.Slots[static_cast<size_t>(i)];
        const bool first = standing.Status1 == 1;
        const bool second = standing.Status2 == 1;
        // The status decides what is gathered, not the time: a run with status 1 and time 0 goes
        // in as 0, just as ResultRank counts it.
        if (first)
            add(rankings[0], standing.Time1);
        if (second)
            add(rankings[1], standing.Time2);
        if (first && second)
            add(rankings[2], StandingTime(standing, 3));
    }
    for (ResultRanking* ranking : rankings) {
        if (ranking && sort) {
            // The sort must stop at FinishedCount. The unused tail holds zeros, which would
            // otherwise move to the front and push every positive time down.
            std::sort(ranking->Finished.begin(), ranking->Finished.begin() + static_cast<std::ptrdiff_t>(ranking->FinishedCount));
            ranking->Sorted = true;
        }
    }
}

char16_t UpperAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

} // namespace

const HeaderDataType& CurrentHeader(const RaceState& state)
{
    // Static, because the function returns a reference: the empty header has to outlive the call.
    static const HeaderDataType empty;
    const SexType* block = state.CurrentSexData();
    return block ? block->NonComp.Header : empty;
}

int CurrentCompetitorCount(const RaceState& state)
{
    const SexType* block = state.CurrentSexData();
    return block ? block->CompetitorCount : 0;
}

int32_t RunStatus(const RaceState& state, const QBCompetitorType& competitor, int kind)
{
    return StatusOfKind(competitor, EffectiveKind(state, kind));
}

int32_t ResultTime(const RaceState& state, const QBCompetitorType& competitor, int kind)
{
    return TimeOfKind(competitor, EffectiveKind(state, kind));
}

FieldResults ReadFieldResults(const RaceState& state)
{
    FieldResults field;
    const SexType* block = state.CurrentSexData();
    if (!block)
        return field;
    field.Count = std::min<int>(block->CompetitorCount, MaxCompetitorsPerSex);
    for (int slot = 1; slot <= field.Count; ++slot) {
        const QBCompetitorType& competitor = block->Competitors[slot];
        // RunTime equals ResultTime for kinds 1 and 2, which EffectiveKind leaves alone, so no
        // header is needed in this loop.
        field.Slots[static_cast<size_t>(slot - 1)] = {competitor.Time[1].Status, competitor.Time[2].Status,
                                                      RunTime(competitor.Time[1]), RunTime(competitor.Time[2])};
    }
    return field;
}

int32_t StandingTime(const FieldStanding& standing, int effectiveKind)
{
    switch (effectiveKind) {
    case 1:
        return standing.Time1;
    case 2:
        return standing.Time2;
    case 3: // as TimeOfKind combines the two runs
        return standing.Status1 == 1 && standing.Status2 == 1 && standing.Time1 != 0 && standing.Time2 != 0
            ? SumOrNone(standing.Time1, standing.Time2)
            : 0;
    default:
        return 0;
    }
}

// Unlike ResultTime this does not go through EffectiveKind: kind 3 asks for a time in both runs
// even when the header says one run.
int32_t RankingTime(const RaceState& state, const QBCompetitorType& competitor, int kind)
{
    if (IsRunKind(kind))
        return RunTime(competitor.Time[kind]);
    if (kind != 3)
        return 0;
    const int32_t r1 = RankingTime(state, competitor, 1);
    const int32_t r2 = RankingTime(state, competitor, 2);
    return (r1 == 0 || r2 == 0) ? 0 : SumOrNone(r1, r2);
}

Text ResultText(const RaceState& state, const QBCompetitorType& competitor, int kind)
{
    Text text;
    AssignResultText(state, competitor, kind, text);
    return text;
}

Text ResultText(const RaceState& state, const RunTurns& turns, const QBCompetitorType& competitor, int kind)
{
    Text text;
    AssignResultText(state, competitor, kind, text, &turns);
    return text;
}

void AssignResultText(const RaceState& state, const QBCompetitorType& competitor, int kind, Text& text,
                      const RunTurns* turns)
{
    // Cleared first, since several paths below return or break without writing, and the buffer may
    // still hold another competitor's result.
    text.clear();
    if (kind == 3) {
        const int32_t combined = RankingTime(state, competitor, 3);
        if (combined != 0)
            AssignRaceTime(combined, 8, text);
        return;
    }
    if (!IsRunKind(kind))
        return;
    switch (RunStatus(state, competitor, kind)) {
    case 0:
        // The turns are looked at just for status 0. Without turns from the caller they are read
        // anew on each such call, which adds up over a whole list.
        if (turns ? TurnHasPassed(*turns, competitor, kind) : TurnHasPassed(ReadRunTurns(state), competitor, kind))
            text.assign(u"     DNS");
        break;
    case 1: AssignRaceTime(ResultTime(state, competitor, kind), 8, text); break;
    case 2: text.assign(u"     DNF"); break;
    case 4: text.assign(u"         DSQ"); break;
    case 5: text.assign(u"     DNQ"); break;
    default: break;
    }
}

// One plus the number of strictly smaller finished times, so equal times share a rank and the next
// one is skipped: 83450, 84120, 84120, 85000 rank 1, 2, 2, 4.
int32_t ResultRank(const RaceState& state, const QBCompetitorType& competitor, int kind)
{
    const int32_t best = ResultTime(state, competitor, kind);
    if (best == 0)
        return 0;
    const SexType* block = state.CurrentSexData();
    if (!block)
        return 1;
    int32_t rank = 1;
    for (int j = 1; j <= block->CompetitorCount; ++j) {
        const QBCompetitorType& other = block->Competitors[j];
        if (RunStatus(state, other, kind) == 1 && ResultTime(state, other, kind) < best)
            ++rank;
    }
    return rank;
}

int32_t ResultRanking::RankOf(int32_t time) const
{
    if (time == 0)
        return 0;
    const auto first = Finished.begin();
    const auto last = first + static_cast<std::ptrdiff_t>(FinishedCount);
    // In sorted times the position of the first entry not below time is the count of smaller ones:
    // 85000 in 83450, 84120, 84120, 85000 is found at index 3, rank 4. Sorted must therefore be
    // set only after the sort.
    if (Sorted)
        return static_cast<int32_t>(std::lower_bound(first, last, time) - first) + 1;
    // A count without branches: cheaper than a sort for the few ranks a board shows.
    int32_t below = 0;
    for (auto p = first; p != last; ++p)
        below += *p < time ? 1 : 0;
    return below + 1;
}

ResultRanking RankResults(const RaceState& state, int kind)
{
    ResultRanking ranking;
    kind = EffectiveKind(state, kind);
    std::array<ResultRanking*, 3> wanted{};
    if (kind >= 1 && kind <= 3) { // no other kind has a time, so none has a rank
        // Index from the effective kind: combined in a one-run race fills its list from the run 1
        // times.
        wanted[static_cast<size_t>(kind - 1)] = &ranking;
        RankKinds(ReadFieldResults(state), wanted, true);
    }
    return ranking;
}

int32_t FieldRanks::RankOf(int kind, int32_t time) const
{
    if (time == 0 || kind < 1 || kind > 3)
        return 0;
    // Without branches, so it runs several times at once.
    const int32_t* times = Times[static_cast<size_t>(kind - 1)].data();
    int32_t below = 0;
    // NotRanked is the largest 32-bit value, so it is below no time and such slots add nothing
    // without a test of their own.
    for (int i = 0; i < Count; ++i)
        below += times[i] < time ? 1 : 0;
    return below + 1;
}

void ReadFieldRanks(const RaceState& state, FieldRanks& field)
{
    // Reset before the early return, so a reused field does not keep the previous gender's count.
    // Times is not cleared; entries from Count on are stale or unset.
    field.Count = 0;
    field.AnyWithBothRunStatus = false;
    const SexType* block = state.CurrentSexData();
    if (!block)
        return;
    const int count = std::clamp<int>(block->CompetitorCount, 0, MaxCompetitorsPerSex);
    bool both = false;
    for (int slot = 1; slot <= count; ++slot) {
        const QBCompetitorType& competitor = block->Competitors[slot];
        const TimeType& first = competitor.Time[1];
        const TimeType& second = competitor.Time[2];
        const int32_t t1 = RunTime(first);
        const int32_t t2 = RunTime(second);
        const bool finished1 = first.Status == 1;
        const bool finished2 = second.Status == 1;
        const auto at = static_cast<size_t>(slot - 1);
        field.Times[0][at] = finished1 ? t1 : FieldRanks::NotRanked;
        field.Times[1][at] = finished2 ? t2 : FieldRanks::NotRanked;
        // As TimeOfKind combines the two runs.
        field.Times[2][at] = finished1 && finished2 ? (t1 != 0 && t2 != 0 ? SumOrNone(t1, t2) : 0) : FieldRanks::NotRanked;
        // Any status other than 0 counts here, finished or not.
        both = both || (first.Status != 0 && second.Status != 0);
    }
    // In a one-run race the combined result is the first run's.
    if (EffectiveKind(state, 3) == 1)
        std::copy_n(field.Times[0].begin(), count, field.Times[2].begin());
    field.Count = count;
    field.AnyWithBothRunStatus = both;
}

RankTable ComputeRanks(const RaceState& state, int kind)
{
    RankTable table;
    const SexType* block = state.CurrentSexData();
    if (!block)
        return table;
    table.Count = std::min<int>(block->CompetitorCount, MaxCompetitorsPerSex);
    const ResultRanking ranking = RankResults(state, kind);
    // The unchanged kind goes to both calls; each applies EffectiveKind itself, so times and
    // ranking agree.
    for (int slot = 1; slot <= table.Count; ++slot)
        table.Ranks[slot] = ranking.RankOf(ResultTime(state, block->Competitors[slot], kind));
    return table;
}

Text ResultTextWithRank(const RaceState& state, const QBCompetitorType& competitor, int kind)
{
    const Text text = ResultText(state, competitor, kind);
    // A rank follows a finished result alone; WithRank adds it as " (2)" and leaves the text as it
    // is for rank 0.
    if (RunStatus(state, competitor, kind) != 1)
        return text;
    return WithRank(text, ResultRank(state, competitor, kind));
}

Text EventName(const HeaderDataType& header)
{
    // Names shorter than 12 characters are padded with blanks to 12; "Super Combined" is longer,
    // with 14.
    switch (header.RaceType) {
    case 1:
        return u"Downhill    ";
    case 2:
        return u"Slalom      ";
    case 3:
        return u"Giant Slalom";
    case 4:
        return u"Super-G     ";
    case 5:
        return u"Super Combined";
    case 6:
        return u"Kinder Kombi";
    default:
        return {};
    }
}

Text GenderName(const RaceState& state)
{
    switch (state.RaceData().CurrentSex) {
    case 1:
        return u"MEN";
    case 2:
        return u"LADIES";
    default:
        return {};
    }
}

int CountWithRun1Status(const RaceState& state)
{
    const SexType* block = state.CurrentSexData();
    if (!block)
        return 0;
    int count = 0;
    for (int j = 1; j <= block->CompetitorCount; ++j) {
        if (block->Competitors[j].Time[1].Status != 0)
            ++count;
    }
    return count;
}

int CountWithBothRunStatus(const RaceState& state)
{
    const SexType* block = state.CurrentSexData();
    // With fewer than two runs in the header the answer is 0, even if competitors hold a run 2
    // status.
    if (!block || block->NonComp.Header.NumRuns < 2)
        return 0;
    int count = 0;
    for (int j = 1; j <= block->CompetitorCount; ++j) {
        const QBCompetitorType& competitor = block->Competitors[j];
        if (competitor.Time[1].Status != 0 && competitor.Time[2].Status != 0)
            ++count;
    }
    return count;
}

BibSearchResult FindCompetitorByBib(const RaceState& state, const Text& bib)
{
    const SexType* block = state.CurrentSexData();
    // An empty bib is turned away here, as it would otherwise match the first competitor without
    // one. If several share a bib, the lowest slot wins.
    if (bib.empty() || !block)
        return {};
    for (int j = 1; j <= block->CompetitorCount; ++j) {
        if (SameBib(block->Competitors[j].Bib, bib))
            return {true, j};
    }
    return {};
}

// Equal once ASCII letters are upper case; every bib of the field is
// compared for each board row, so no copy is made.
bool SameBib(const Text& a, const Text& b)
{
    // The sizes must be compared first: std::equal takes no end for b and would read past a
    // shorter one. Blanks count too, so "12" and " 12" differ.
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(),
                      [](char16_t x, char16_t y) { return UpperAsciiLetter(x) == UpperAsciiLetter(y); });
}
