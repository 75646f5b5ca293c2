#pragma once
// The race rules every display shares: run and combined times, statuses,
// result texts, ranks, event and gender names. All read the current gender of
// the race state; while CurrentSex is 0 that gender holds no competitors and
// an empty header.

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "race/RaceDatabase.h"

struct RunTurns;

// The current gender's header, or an empty header while no gender is chosen.
const HeaderDataType& CurrentHeader(const RaceState& state);
// The current gender's competitor count, 0 while no gender is chosen.
int CurrentCompetitorCount(const RaceState& state);

int32_t RunStatus(const RaceState& state, const QBCompetitorType& competitor, int kind);
int32_t ResultTime(const RaceState& state, const QBCompetitorType& competitor, int kind);
// What results are computed from, of every competitor of the current
// gender, read in one pass: the records are large, so a display that looks
// at the whole field several times looks at these instead.
struct FieldStanding {
    int32_t Status1 = 0;
    int32_t Status2 = 0;
    int32_t Time1 = 0; // ResultTime of run 1
    int32_t Time2 = 0; // ResultTime of run 2
};
struct FieldResults {
    std::array<FieldStanding, MaxCompetitorsPerSex> Slots{}; // slot 1 at [0]
    int Count = 0;                                            // Slots[0 .. Count - 1] are filled
};
FieldResults ReadFieldResults(const RaceState& state);
// ResultTime from a standing, for a kind that is already what EffectiveKind
// makes of it (a run, or combined in a two-run race).
int32_t StandingTime(const FieldStanding& standing, int effectiveKind);
int32_t RankingTime(const RaceState& state, const QBCompetitorType& competitor, int kind);
// A run status of 0 reads "DNS" only once the racer's turn in that run has
// passed (RunTurns), and nothing before. A display that shows many results
// reads the turns once and passes them; without them they are read when needed.
Text ResultText(const RaceState& state, const QBCompetitorType& competitor, int kind);
Text ResultText(const RaceState& state, const RunTurns& turns, const QBCompetitorType& competitor, int kind);
int32_t ResultRank(const RaceState& state, const QBCompetitorType& competitor, int kind);
Text ResultTextWithRank(const RaceState& state, const QBCompetitorType& competitor, int kind);

// The finished times of one kind (status 1) of the current gender, gathered
// once per display: ResultRank of any competitor is then one search of them,
// not a scan of the whole field, and they are sorted when many are asked.
struct ResultRanking {
    // ResultRank of a competitor whose ResultTime in this kind is time.
    int32_t RankOf(int32_t time) const;

    std::array<int32_t, MaxCompetitorsPerSex> Finished{}; // the first FinishedCount count
    size_t FinishedCount = 0;
    bool Sorted = false;
};
// Sorted: for a whole list of ranks.
ResultRanking RankResults(const RaceState& state, int kind);

// The field as a board ranks it, read in one pass over the large records:
// per kind (run 1, run 2 and combined at [0], [1], [2]) and slot (slot 1 at
// [0]), the ResultTime a competitor finished in that kind (status 1) is
// ranked by, NotRanked for the others. A rank is then a count over one
// small dense array, and the leaders a pass over another.
struct FieldRanks {
    // No result time is odd (they are whole hundredths), so none is this.
    static constexpr int32_t NotRanked = std::numeric_limits<int32_t>::max();

    std::array<std::array<int32_t, MaxCompetitorsPerSex>, 3> Times; // the first Count of each
    int Count = 0;
    // Someone has a status in both runs, as CountWithBothRunStatus counts
    // them, whatever the header's number of runs.
    bool AnyWithBothRunStatus = false;

    // ResultRank of a competitor whose ResultTime in kind is time.
    int32_t RankOf(int kind, int32_t time) const;
};
void ReadFieldRanks(const RaceState& state, FieldRanks& field);

// ResultText into text, its buffer reused.
void AssignResultText(const RaceState& state, const QBCompetitorType& competitor, int kind, Text& text,
                      const RunTurns* turns = nullptr);

// ResultRank of every competitor of the current gender at once, for displays
// that show a whole list: one sort instead of a scan per competitor.
struct RankTable {
    Array1<int32_t, MaxCompetitorsPerSex> Ranks; // by slot; 0 = no rank
    int Count = 0;                               // slots 1..Count are filled
};
RankTable ComputeRanks(const RaceState& state, int kind);
Text EventName(const HeaderDataType& header);
Text GenderName(const RaceState& state);
int CountWithRun1Status(const RaceState& state);
int CountWithBothRunStatus(const RaceState& state);

struct BibSearchResult {
    bool Found = false;
    int Index = 0; // 1..CompetitorCount of the current gender, 0 when not found
};
BibSearchResult FindCompetitorByBib(const RaceState& state, const Text& bib);
// Bibs equal as FindCompetitorByBib compares them: whole, ASCII letters in any case.
bool SameBib(const Text& a, const Text& b);
