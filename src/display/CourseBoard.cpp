#include "display/CourseBoard.h"

#include <algorithm>
#include <memory>

#include "race/Conversions.h"
#include "race/ResultRules.h"
#include "race/RunTurns.h"
#include "race/TimeTexts.h"

namespace {

constexpr int ResultWidth = 13;

const QBCompetitorType* CompetitorAt(const RaceState& state, int index)
{
    const SexType* sex = state.CurrentSexData();
    if (!sex || index < 1 || index > std::min<int>(sex->CompetitorCount, MaxCompetitorsPerSex))
        return nullptr;
    return &sex->Competitors[index];
}

// Without a gender there is nobody to find.
int IndexOfBib(const RaceState& state, const Text& bib)
{
    if (!state.CurrentSexData())
        return 0;
    const BibSearchResult found = FindCompetitorByBib(state, bib);
    return found.Found ? found.Index : 0;
}

TimingLeadersType LeadersOf(const RaceState& state, const FieldRanks& field)
{
    TimingLeadersType leaders{};
    if (!state.IsQB())
        return leaders;
    const SexType* sex = state.CurrentSexData();
    if (!sex)
        return leaders;

    // Combined once anyone has a status in both runs of a two-run race.
    const bool bothRuns = sex->NonComp.Header.NumRuns == 2 && field.AnyWithBothRunStatus;
    const auto& times = field.Times[bothRuns ? 2 : 0];
    for (int i = 1; i <= field.Count; ++i) {
        const int32_t t = times[static_cast<size_t>(i - 1)];
        if (t <= 0 || t == FieldRanks::NotRanked)
            continue;
        // A time equal to the fifth does not displace it.
        if (leaders[5].Index != 0 && t >= leaders[5].Time)
            continue;
        leaders[5] = TimingLeaderType{i, t};
        for (int j = 4; j >= 1; --j) {
            if (leaders[j].Index != 0 && leaders[j].Time <= t)
                break;
            std::swap(leaders[j], leaders[j + 1]);
        }
    }
    return leaders;
}

void ClearRow(CourseBoardRow& row) { row = CourseBoardRow{}; }

// The kind the leaders are ranked by: 1 first run, 3 combined.
int LeaderKindOf(const RaceState& state, const FieldRanks& field)
{
    const SexType* sex = state.CurrentSexData();
    return sex && sex->NonComp.Header.NumRuns == 2 && field.AnyWithBothRunStatus ? 3 : 1;
}

// Rank and gap of a row's competitor in kind, against the leader's time.
void RankAndGap(const RaceState& state, int kind, const FieldRanks& field, int32_t leaderTime,
                CourseBoardRow& row)
{
    row.Rank.clear();
    row.Gap.clear();
    const QBCompetitorType* competitor = CompetitorAt(state, row.Index);
    if (!competitor || RunStatus(state, *competitor, kind) != 1)
        return;
    const int32_t time = ResultTime(state, *competitor, kind);
    const int32_t rank = field.RankOf(kind, time);
    if (rank == 0)
        return;
    row.Rank = DecimalText(rank);
    if (rank > 1 && leaderTime > 0)
        row.Gap = FormatDifference(time - leaderTime);
}

// The text of a run column: the timing program's text, moved left on course.
void CourseResult(const Text& result, bool onCourse, Text& cell)
{
    cell.assign(result);
    // On-course times sit four places further left than the others.
    if (onCourse)
        cell.append(u"    ");
    PadLeftInPlace(cell, ResultWidth);
}

void ShowLine(const RaceState& state, const TimingDataLineType& line, bool onCourse, int runs, CourseBoardRow& row)
{
    const Text& bib = line.Items[1];
    if (bib.empty()) {
        ClearRow(row);
        return;
    }
    row.Bib = bib;
    row.Time = 0;
    CourseResult(line.Items[2], onCourse, row.Results[0]);
    if (runs == 2) {
        CourseResult(line.Items[3], onCourse, row.Results[1]);
        row.Results[2] = line.Items[4];
    }

    const int index = IndexOfBib(state, bib);
    const QBCompetitorType* competitor = CompetitorAt(state, index);
    row.Index = index;
    row.CompID = competitor ? competitor->CompID : 0;

    const Text& name = line.Items[5];
    if (!name.empty()) {
        row.Name = name;
        return;
    }
    if (!state.IsQB() || !competitor)
        return;
    row.Name = competitor->Name;
    row.Team = competitor->Team;
    row.Class = competitor->CompClass;
    row.Club = competitor->ClubQuota;
}

// ResultTextWithRank, trimmed and padded to the column.
void LeaderResult(const RaceState& state, const QBCompetitorType& competitor, int kind, const FieldRanks& field,
                  const RunTurns& turns, Text& cell)
{
    AssignResultText(state, competitor, kind, cell, &turns);
    if (RunStatus(state, competitor, kind) == 1) {
        if (const int32_t rank = field.RankOf(kind, ResultTime(state, competitor, kind))) {
            cell.append(u" (");
            cell.append(DecimalText(rank));
            cell.push_back(u')');
        }
    }
    const auto last = std::find_if(cell.rbegin(), cell.rend(), [](char16_t c) { return !IsBlank(c); }).base();
    cell.erase(last, cell.end());
    const auto first = std::find_if(cell.begin(), cell.end(), [](char16_t c) { return !IsBlank(c); });
    cell.erase(cell.begin(), first);
    PadLeftInPlace(cell, ResultWidth);
}

void ShowLeader(const RaceState& state, const TimingLeaderType& leader, int runs, const FieldRanks& field,
                const RunTurns& turns, CourseBoardRow& row)
{
    const QBCompetitorType* competitor = CompetitorAt(state, leader.Index);
    if (!competitor) {
        ClearRow(row);
        return;
    }
    row.Bib = competitor->Bib;
    row.Name = competitor->Name;
    row.Team = competitor->Team;
    row.Class = competitor->CompClass;
    row.Club = competitor->ClubQuota;
    row.Index = leader.Index;
    row.CompID = competitor->CompID;
    row.Time = leader.Time;
    LeaderResult(state, *competitor, 1, field, turns, row.Results[0]);
    if (runs == 2) {
        LeaderResult(state, *competitor, 2, field, turns, row.Results[1]);
        LeaderResult(state, *competitor, 3, field, turns, row.Results[2]);
    }
}

} // namespace

int TimingRunCount(const RaceState& state)
{
    if (!state.IsQB())
        return 2;
    // No gender chosen yet: no header, so no runs.
    const SexType* sex = state.CurrentSexData();
    return sex ? sex->NonComp.Header.NumRuns : 0;
}

TimingLeadersType ComputeLeaders(const RaceState& state)
{
    const auto field = std::make_unique<FieldRanks>();
    ReadFieldRanks(state, *field);
    return LeadersOf(state, *field);
}

void RebuildCourseBoard(const RaceState& state, CourseBoard& board)
{
    const int runs = TimingRunCount(state);
    board.Runs = runs;
    if (runs == 1)
        board.Columns = 6;
    else if (runs == 2)
        board.Columns = 8;

    // The DNF notice shows whatever the shape; the rows only once the board
    // has one, as a board not started has no cells to write them into.
    CourseDnf& dnf = board.Dnf;
    dnf = CourseDnf{};
    if (!state.DNFBib.empty()) {
        dnf.Visible = true;
        dnf.Bib = state.DNFBib;
        if (const QBCompetitorType* competitor = CompetitorAt(state, IndexOfBib(state, state.DNFBib))) {
            dnf.Found = true;
            dnf.Name = competitor->Name;
        }
    }
    if (!board.Started())
        return;

    // Timing line 2 is stored by the message but has no row on the board.
    ShowLine(state, state.TimingLines[1], false, runs, board.StartGate);
    for (int i = 0; i < CourseBoard::OnCourseRows; ++i)
        ShowLine(state, state.TimingLines[3 + i], true, runs, board.OnCourse[static_cast<size_t>(i)]);
    for (int i = 0; i < CourseBoard::FinishedRows; ++i)
        ShowLine(state, state.TimingLines[6 + i], false, runs, board.Finished[static_cast<size_t>(i)]);

    // While the timing program is not QB the leaders stand as they were.
    if (!state.IsQB())
        return;
    // The field read once for the leaders and all their ranks; a rank found
    // from the records per cell would go through the whole field each time.
    const auto field = std::make_unique<FieldRanks>();
    ReadFieldRanks(state, *field);
    const TimingLeadersType leaders = LeadersOf(state, *field);
    const RunTurns turns = ReadRunTurns(state);
    for (int i = 1; i <= CourseBoard::LeaderRows; ++i)
        ShowLeader(state, leaders[i], runs, *field, turns, board.Leaders[static_cast<size_t>(i - 1)]);
    board.LeaderKind = LeaderKindOf(state, *field);
    // The leader's time as the field ranks it, so a gap of 0 means a tie.
    const int32_t leaderTime = leaders[1].Index != 0 ? leaders[1].Time : 0;
    for (CourseBoardRow& row : board.Finished)
        RankAndGap(state, board.LeaderKind, *field, leaderTime, row);
    for (CourseBoardRow& row : board.Leaders)
        RankAndGap(state, board.LeaderKind, *field, leaderTime, row);
}

const QBCompetitorType* RowCompetitor(const RaceState& state, const CourseBoardRow& row)
{
    const SexType* sex = state.CurrentSexData();
    if (!sex || row.CompID == 0)
        return nullptr;
    const int count = std::clamp<int>(sex->CompetitorCount, 0, MaxCompetitorsPerSex);
    for (int i = 1; i <= count; ++i)
        if (sex->Competitors[i].CompID == row.CompID)
            return &sex->Competitors[i];
    return nullptr;
}
