#pragma once
// Find and follow on the competitor list: which competitors a typed search
// matches, which ones the user follows (a competitor, a whole team or a
// whole club), and the marks every list and board row gets from both.

#include <cstdint>
#include <set>
#include <vector>

#include "display/CourseBoard.h"
#include "race/RaceDatabase.h"

// A search matches the bib exactly, or any part of the name, team or club,
// ignoring case (Latin letters); blanks around it do not count. An empty
// search matches nothing.
bool MatchesFind(const QBCompetitorType& competitor, const Text& query);
// Storage slots (1..CompetitorCount) of the current gender that match, in
// list order.
std::vector<int> FindCompetitors(const RaceState& state, const Text& query);
// The match after `current` in list order, wrapping round; the first when
// `current` is none of them; 0 without matches.
int NextMatch(const std::vector<int>& matches, int current);

enum class FollowKind { Competitor, Team, Club };

struct FollowEntry {
    FollowKind Kind = FollowKind::Competitor;
    Text Value; // CompID as decimal text for a competitor, else the team or club
    auto operator<=>(const FollowEntry&) const = default;
};

// What the user follows, for one race: kept with the race's name so the
// same race coming back (a restart, a reconnect) keeps it and another race
// starts without it, unless the user keeps the list across races.
class FollowList {
public:
    bool Follows(const QBCompetitorType& competitor) const;
    bool Contains(const FollowEntry& entry) const { return entries_.contains(entry); }
    // Adds it when missing, removes it otherwise; true when now followed.
    bool Toggle(const FollowEntry& entry);
    void Clear() { entries_.clear(); }
    bool Empty() const { return entries_.empty(); }
    const std::set<FollowEntry>& Entries() const { return entries_; }

    const Text& RaceName() const { return raceName_; }
    // The race on show is `name` (trimmed, empty while no header has come).
    // A different non-empty name empties the list unless keepAcrossRaces
    // or the list had no race yet;
    // true when the list or its race changed, so it is to be saved.
    bool ShowRace(const Text& name, bool keepAcrossRaces);

    // "c:123", "t:Summit", "k:Nordic": one text per entry, and back; texts
    // of another form are skipped.
    std::vector<Text> Save() const;
    void Load(const Text& raceName, const std::vector<Text>& saved);

    static FollowEntry CompetitorEntry(const QBCompetitorType& competitor);

private:
    std::set<FollowEntry> entries_;
    Text raceName_;
};

// How one row is marked: matched by the search, followed, both or neither.
struct RowMark {
    bool Found = false;
    bool Followed = false;
    bool operator==(const RowMark&) const = default;
};
// One mark per storage slot 1..CompetitorCount of the current gender
// (index 0 unused); empty while no gender is chosen.
std::vector<RowMark> ListRowMarks(const RaceState& state, const Text& query, const FollowList& follow);

// The grid rows of the Timing board (as TimingBoard lays it out) whose
// competitor is followed.
std::vector<int> FollowedBoardRows(const CourseBoard& board, const RaceState& state, const FollowList& follow);

// Whether the competitor with this CompID in the current gender is followed.
bool FollowsCompID(const RaceState& state, const FollowList& follow, int32_t compID);
