#pragma once
// Narrowing the competitor list to classes, teams or clubs. The ranks shown
// stay the race's; with a class filter on, the list adds the rank within the
// competitor's class as a column of its own.

#include <set>
#include <vector>

#include "display/CompetitorList.h"
#include "race/RaceDatabase.h"

struct ListFilter {
    std::set<Text> Classes;
    std::set<Text> Teams;
    std::set<Text> Clubs;

    bool Active() const { return !Classes.empty() || !Teams.empty() || !Clubs.empty(); }
    // In one of the chosen classes (when any is chosen), and of one of the
    // chosen teams or clubs (when any is chosen). Texts compare trimmed.
    bool Passes(const QBCompetitorType& competitor) const;
    bool operator==(const ListFilter&) const = default;
};

// The distinct non-empty values (trimmed, sorted) of a field among the
// current gender's competitors: what the filter offers.
std::vector<Text> FilterChoices(const RaceState& state, Text QBCompetitorType::*field);

// The result the class rank ranks: combined once any competitor has a
// status in both runs of a two-run race, otherwise the first run.
int ClassRankKind(const RaceState& state);
// Competition rank within the competitor's class by the race ranks of kind;
// 0 without a race rank.
int32_t ClassRank(ListCells& cells, int slot, int kind);

// The extra list column "Class Rank".
const ListColumn& ClassRankColumn();
constexpr int ClassRankWidthPercent = 7;
