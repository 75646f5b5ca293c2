/*
 * Decides which competitors pass a filter, gathers the values a filter can offer, and defines the
 * column for the rank within a class. That column's text and number both go through ClassRank,
 * with the kind taken from the race state at each call, so they agree.
 */
#include "display/ListFilter.h"

#include <algorithm>

#include "race/ResultRules.h"

namespace {

// An empty set lets any value through, so an unused class filter rejects nobody.
bool InSet(const std::set<Text>& set, const Text& value)
{
    return set.empty() || set.contains(Trim(value));
}

// Bounds the stored count, so the loop over slots from 1 cannot run past MaxCompetitorsPerSex.
int Count(const SexType& block)
{
    return std::clamp<int>(block.CompetitorCount, 0, MaxCompetitorsPerSex);
}

const Text& ClassRankCell(ListCells& cells, const QBCompetitorType&, int slot)
{
    static const Text none;
    const int32_t rank = ClassRank(cells, slot, ClassRankKind(cells.State()));
    return rank == 0 ? none : cells.Keep(DecimalText(rank));
}

int64_t ClassRankValue(ListCells& cells, const QBCompetitorType&, int slot)
{
    return ClassRank(cells, slot, ClassRankKind(cells.State()));
}

void NoSort(RaceState&) {}

const ListColumn ClassRankList{u"ClassRank", {u"Class Rank", ClassRankWidthPercent},
                               {u"Class Rank", ClassRankWidthPercent}, ClassRankCell, NoSort, ClassRankValue, RankText};

} // namespace

bool ListFilter::Passes(const QBCompetitorType& competitor) const
{
    if (!InSet(Classes, competitor.CompClass))
        return false;
    if (Teams.empty() && Clubs.empty())
        return true;
    // Teams and clubs widen each other. The emptiness tests matter: InSet would let everyone
    // through on the unused one.
    return (!Teams.empty() && Teams.contains(Trim(competitor.Team)))
        || (!Clubs.empty() && Clubs.contains(Trim(competitor.ClubQuota)));
}

std::vector<Text> FilterChoices(const RaceState& state, Text QBCompetitorType::*field)
{
    std::set<Text> values;
    if (const SexType* block = state.CurrentSexData()) {
        const int count = Count(*block);
        for (int i = 1; i <= count; ++i) {
            Text value = Trim(block->Competitors[i].*field);
            if (!value.empty())
                values.insert(std::move(value));
        }
    }
    return {values.begin(), values.end()};
}

int ClassRankKind(const RaceState& state)
{
    return CurrentHeader(state).NumRuns == 2 && CountWithBothRunStatus(state) > 0 ? 3 : 1;
}

int32_t ClassRank(ListCells& cells, int slot, int kind)
{
    return cells.ClassRank(kind, slot);
}

const ListColumn& ClassRankColumn()
{
    return ClassRankList;
}
