#pragma once
// The Timing board as a value: the start gate, the racers on course and the
// last finishers as the timing program announces them, the five leaders
// computed from the race, and the DNF notice. It is rebuilt once per course
// message and then read by every board window, the venue page and the
// broker feed alike, so none of them can drift from the others.
//
// The texts are those a board shows. A text that a rebuild does not write
// keeps the one before (a name sent with the line leaves the team of the
// line before standing), so a board is rebuilt in place, never made anew.

#include <array>
#include <cstdint>

#include "base/Array1.h"
#include "race/RaceDatabase.h"

struct TimingLeaderType {
    int Index = 0;    // competitor of the current gender, 0 = empty entry
    int32_t Time = 0; // milliseconds
    bool operator==(const TimingLeaderType&) const = default;
};
using TimingLeadersType = Array1<TimingLeaderType, 5>;

struct FieldRanks;

// The runs the board is laid out for: the current gender's NumRuns while the
// timing program is QB (0 while no gender is chosen), 2 otherwise.
int TimingRunCount(const RaceState& state);
// The five fastest of the current gender, first-run times until someone has
// a status in both runs of a two-run race, then combined; empty while the
// timing program is not QB.
TimingLeadersType ComputeLeaders(const RaceState& state);

struct CourseBoardRow {
    Text Bib; // empty: the row is empty, and so is every text of it
    Text Name;
    Text Team;
    Text Class;
    Text Club;
    // The result columns as shown: the first (in a one-run race the only)
    // run, the second run, the combined result.
    std::array<Text, 3> Results;
    // The competitor of the current gender the bib named when the board was
    // built: the slot then (storage order changes with every sort) and the
    // CompID, which stays; both 0 when the bib named nobody.
    int Index = 0;
    int32_t CompID = 0;
    // Leaders only: the time they are ranked by, in ms.
    int32_t Time = 0;
    // Finished and leader rows of a QB race: the current rank and the gap
    // to the leader in the kind the leaders are ranked by ("3", "+0.43");
    // empty while the row has no result in that kind, and the leader's gap.
    Text Rank;
    Text Gap;
    bool operator==(const CourseBoardRow&) const = default;
};

struct CourseDnf {
    bool Visible = false;
    Text Bib;
    Text Name;         // when the bib is a competitor's
    bool Found = false; // the bib is a competitor of the current gender
    bool operator==(const CourseDnf&) const = default;
};

struct CourseBoard {
    static constexpr int OnCourseRows = 3;
    static constexpr int FinishedRows = 3;
    static constexpr int LeaderRows = 5;

    // TimingRunCount at the last rebuild.
    int Runs = 0;
    // 0 until a rebuild finds one or two runs ("Timing hasn't started yet"),
    // then 6 for one run and 8 for two; any other runs leave it as it is.
    int Columns = 0;
    CourseBoardRow StartGate;
    std::array<CourseBoardRow, OnCourseRows> OnCourse;
    std::array<CourseBoardRow, FinishedRows> Finished;
    std::array<CourseBoardRow, LeaderRows> Leaders;
    // The kind the leaders are ranked by: 1 first run, 3 combined.
    int LeaderKind = 1;
    CourseDnf Dnf;

    bool Started() const { return Columns != 0; }
    bool operator==(const CourseBoard&) const = default;
};

// One rebuild, as every course message asks for: the timing lines, the
// leaders and the DNF notice from the race as it stands now.
void RebuildCourseBoard(const RaceState& state, CourseBoard& board);

// The record a row names, looked up again by its CompID in the current
// gender; nullptr when it names nobody or that competitor is gone.
const QBCompetitorType* RowCompetitor(const RaceState& state, const CourseBoardRow& row);
