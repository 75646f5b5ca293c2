/*
 * Turns a typed search and a set of followed entries into marks for the list and row numbers for
 * the Timing board. The search side trims and case-folds the query, then tests it against each
 * record of the current gender. The follow side keeps trimmed entries in an ordered set and looks
 * up a competitor's CompID, team and club in it. ListRowMarks joins both results per storage slot,
 * while FollowedBoardRows uses the follow side alone. Slot results hold only for the current
 * storage order, so a sort makes them stale.
 */
#include "display/CompetitorMarks.h"

#include <algorithm>

#include "display/TimingBoard.h"
#include "race/ResultRules.h"

namespace {

// Capitals lie 32 below their small letters in both ranges, so 0xC9 becomes 0xE9. 0xD7 is left out
// because it is the multiplication sign, not a letter.
char16_t Folded(char16_t c)
{
    if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return static_cast<char16_t>(c + 32);
    return c;
}

// Only the text is folded during the comparison, so the needle must come in already folded or its
// capitals never match.
bool ContainsFolded(const Text& text, const Text& foldedNeedle)
{
    if (foldedNeedle.size() > text.size())
        return false;
    const auto it = std::search(text.begin(), text.end(), foldedNeedle.begin(), foldedNeedle.end(),
                                [](char16_t a, char16_t b) { return Folded(a) == b; });
    return it != text.end();
}

Text Fold(Text text)
{
    for (char16_t& c : text)
        c = Folded(c);
    return text;
}

// Clamped so that loops over 1..count stay inside the record array whatever count the block holds.
int Count(const SexType& block)
{
    return std::clamp<int>(block.CompetitorCount, 0, MaxCompetitorsPerSex);
}

} // namespace

bool MatchesFind(const QBCompetitorType& competitor, const Text& query)
{
    const Text wanted = Trim(query);
    if (wanted.empty())
        return false;
    // The bib must match whole: "12" finds bib 12 but not 112. Case counts here, unlike in the
    // three fields below.
    if (Trim(competitor.Bib) == wanted)
        return true;
    const Text folded = Fold(wanted);
    return ContainsFolded(competitor.Name, folded) || ContainsFolded(competitor.Team, folded)
        || ContainsFolded(competitor.ClubQuota, folded);
}

std::vector<int> FindCompetitors(const RaceState& state, const Text& query)
{
    std::vector<int> slots;
    const SexType* block = state.CurrentSexData();
    if (!block)
        return slots;
    const int count = Count(*block);
    for (int i = 1; i <= count; ++i)
        if (MatchesFind(block->Competitors[i], query))
            slots.push_back(i);
    return slots;
}

// With matches 3, 7, 9: current 7 gives 9, 9 wraps to 3, and 5, which is no match, gives 3. Slots
// start at 1, so 0 can't be mistaken for one.
int NextMatch(const std::vector<int>& matches, int current)
{
    if (matches.empty())
        return 0;
    const auto at = std::find(matches.begin(), matches.end(), current);
    if (at == matches.end() || at + 1 == matches.end())
        return matches.front();
    return *(at + 1);
}

// Keyed by CompID rather than slot, so the entry still fits after a sort moves the records.
FollowEntry FollowList::CompetitorEntry(const QBCompetitorType& competitor)
{
    return {FollowKind::Competitor, DecimalText(competitor.CompID)};
}

bool FollowList::Follows(const QBCompetitorType& competitor) const
{
    if (entries_.empty())
        return false;
    if (entries_.contains(CompetitorEntry(competitor)))
        return true;
    // Entries are stored trimmed, so the fields are trimmed before the lookup. The comparison is
    // exact, case included.
    const Text team = Trim(competitor.Team);
    const Text club = Trim(competitor.ClubQuota);
    return (!team.empty() && entries_.contains({FollowKind::Team, team}))
        || (!club.empty() && entries_.contains({FollowKind::Club, club}));
}

bool FollowList::Toggle(const FollowEntry& entry)
{
    FollowEntry trimmed{entry.Kind, Trim(entry.Value)};
    if (trimmed.Value.empty())
        return false;
    // erase reports whether the entry was there, so one call both tests and removes it.
    if (entries_.erase(trimmed) > 0)
        return false;
    entries_.insert(std::move(trimmed));
    return true;
}

bool FollowList::ShowRace(const Text& name, bool keepAcrossRaces)
{
    const Text race = Trim(name);
    // An empty name changes nothing, so the list outlasts a spell without a header.
    if (race.empty() || race == raceName_)
        return false;
    // A list not yet bound to a race (followed before any header came) is this race's.
    if (!keepAcrossRaces && !raceName_.empty())
        entries_.clear();
    raceName_ = race;
    return true;
}

// The set orders by kind, then by value as text, so competitors come first and "c:10" precedes
// "c:9".
std::vector<Text> FollowList::Save() const
{
    std::vector<Text> saved;
    for (const FollowEntry& entry : entries_) {
        const char16_t* prefix = entry.Kind == FollowKind::Competitor ? u"c:"
            : entry.Kind == FollowKind::Team                        ? u"t:"
                                                                    : u"k:";
        saved.push_back(prefix + entry.Value);
    }
    return saved;
}

void FollowList::Load(const Text& raceName, const std::vector<Text>& saved)
{
    entries_.clear();
    raceName_ = Trim(raceName);
    for (const Text& text : saved) {
        // The shortest usable text is a prefix and one character, such as "c:7".
        if (text.size() < 3 || text[1] != u':')
            continue;
        FollowKind kind;
        switch (text[0]) {
        case u'c': kind = FollowKind::Competitor; break;
        case u't': kind = FollowKind::Team; break;
        case u'k': kind = FollowKind::Club; break;
        // This continue moves the loop on to the next saved text, leaving kind unread.
        default: continue;
        }
        const Text value = Trim(text.substr(2));
        if (!value.empty())
            entries_.insert({kind, value});
    }
}

std::vector<RowMark> ListRowMarks(const RaceState& state, const Text& query, const FollowList& follow)
{
    std::vector<RowMark> marks;
    const SexType* block = state.CurrentSexData();
    if (!block)
        return marks;
    const int count = Count(*block);
    // One element more than the count lets the slot number serve as the index.
    marks.resize(static_cast<size_t>(count) + 1);
    for (int i = 1; i <= count; ++i) {
        const QBCompetitorType& c = block->Competitors[i];
        marks[static_cast<size_t>(i)] = RowMark{MatchesFind(c, query), follow.Follows(c)};
    }
    return marks;
}

// Rows come out in the order start gate, on course, finished, leaders. A competitor shown in two
// sections gives a row for each.
std::vector<int> FollowedBoardRows(const CourseBoard& board, const RaceState& state, const FollowList& follow)
{
    std::vector<int> rows;
    if (follow.Empty() || !board.Started())
        return rows;
    const auto mark = [&](const CourseBoardRow& row, int gridRow) {
        // RowCompetitor searches by CompID, so a row still finds its competitor if the records
        // were sorted after the board was built.
        if (const QBCompetitorType* competitor = RowCompetitor(state, row); competitor && follow.Follows(*competitor))
            rows.push_back(gridRow);
    };
    mark(board.StartGate, StartGateGridRow);
    for (int i = 0; i < CourseBoard::OnCourseRows; ++i)
        mark(board.OnCourse[static_cast<size_t>(i)], OnCourseGridRow + i);
    for (int i = 0; i < CourseBoard::FinishedRows; ++i)
        mark(board.Finished[static_cast<size_t>(i)], FinishedGridRow + i);
    for (int i = 0; i < CourseBoard::LeaderRows; ++i)
        mark(board.Leaders[static_cast<size_t>(i)], LeadersGridRow + i);
    return rows;
}

bool FollowsCompID(const RaceState& state, const FollowList& follow, int32_t compID)
{
    const SexType* block = state.CurrentSexData();
    if (follow.Empty() || !block)
        return false;
    const int count = Count(*block);
    for (int i = 1; i <= count; ++i)
        if (block->Competitors[i].CompID == compID)
            return follow.Follows(block->Competitors[i]);
    return false;
}
