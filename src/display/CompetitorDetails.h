#pragma once
// What the competitor information dialog shows for one competitor: the box
// texts and which parts of the dialog the race calls for. The dialog only
// applies it.

#include <array>

#include "base/Text.h"
#include "race/RaceDatabase.h"

// The disciplines of the points rows, in the order of the header's RaceType (1..6).
constexpr int DisciplineCount = 6;

struct RunDetails {
    Text Result;         // trimmed
    Text GateNumber;
    Text DSQRule;
    bool ResultShown = true;
    bool GateShown = false; // the gate box and its label
    bool RuleShown = false; // the rule box and its label
};

struct CompetitorDetails {
    Text Bib;
    Text StartNumber;
    Text NationalNumber;
    Text FisNumber;
    Text Name;
    Text YearOfBirth; // blank when not known
    Text Team;
    Text Club;        // trimmed
    Text Class;
    Text AmountPaid;  // "Comp" for a complimentary entry
    Text Notes;
    std::array<RunDetails, 2> Runs;
    bool SnowSeed = false;
    std::array<Text, DisciplineCount> NationalPoints;
    std::array<Text, DisciplineCount> FisPoints;

    // Races of level A, C, F, N or W show the FIS number and the FIS points, boxes and heading.
    bool FisShown = false;
    // Only the race's own discipline is enabled.
    std::array<bool, DisciplineCount> DisciplineEnabled{};
};

// For competitor (a copy the caller keeps) in the current gender's race.
CompetitorDetails DescribeCompetitor(const RaceState& state, const QBCompetitorType& competitor);
