/*
 * Builds one JSON object from the race state, the course board, the announcer screen and the link
 * status. RaceSnapshot is the way in: it works on a copy of the race, has GenderBlock compute
 * ranks, gaps and leaders for one gender at a time, and adds what Course takes from the board and
 * the announcer screen. GenderBlock works on whichever gender CurrentSex names, so that must be
 * set before the call. Blank texts, ranks of zero and gaps that cannot be worked out leave their
 * member out, so readers must expect missing members.
 */
#include "publish/RaceJson.h"

#include <algorithm>
#include <climits>

#include "display/TimingBoard.h"
#include "race/ResultRules.h"
#include "race/RunTurns.h"

using nlohmann::json;

namespace {

std::string Utf8(const Text& text) { return TextToUtf8(text); }

// Sets key only for a non-empty text, so absent and empty read the same and
// patches stay small.
void PutText(json& object, const char* key, const Text& text)
{
    // Blanks around the text go first: "  12 " is stored as "12", and a text of blanks alone sets
    // nothing.
    const Text trimmed = Trim(text);
    if (!trimmed.empty())
        object[key] = Utf8(trimmed);
}

const char* RunKey(int kind)
{
    // Kinds count from 1 as in the rank tables; anything but 1 and 2 is the combined result.
    switch (kind) {
    case 1:
        return "r1";
    case 2:
        return "r2";
    default:
        return "comb";
    }
}

const char* LinkStateKey(LinkState state)
{
    // There is no default case: a state without a case of its own is reported as live, so a new
    // state needs one here.
    switch (state) {
    case LinkState::Live:
        return "live";
    case LinkState::NoAnswer:
        return "noAnswer";
    case LinkState::Lost:
        return "lost";
    case LinkState::Reconnecting:
        return "reconnecting";
    case LinkState::Recording:
        return "recording";
    }
    return "live";
}

// CompID 17 gives "c17". Competitors are stored under this key and the leaders' ids use it too, so
// a reader finds a leader by look-up.
std::string CompetitorKey(int32_t compID) { return "c" + std::to_string(compID); }

// One result of one competitor: the text the list shows, rank and gap to the best.
json RunResult(const RaceState& state, const RunTurns& turns, const QBCompetitorType& c, int kind, int32_t rank,
               int32_t best)
{
    json run = json::object();
    PutText(run, "result", ResultText(state, turns, c, kind));
    // The combined result has no status of its own. Runs 1 and 2 always get one, so only a
    // combined object can end up empty and be dropped by GenderBlock.
    if (kind != 3)
        run["st"] = RunStatus(state, c, kind);
    if (rank > 0) {
        run["rank"] = rank;
        const int32_t time = ResultTime(state, c, kind);
        // No gap for rank 1, ties included, nor without a valid time on both sides. With best 6000
        // and time 6150, the difference formatted is 150.
        if (rank > 1 && time > 0 && best > 0)
            run["gap"] = Utf8(FormatDifference(time - best));
    }
    return run;
}

// leaders: the board's for the gender on show, nullptr for the other.
json GenderBlock(const RaceState& state, const CourseBoard* board)
{
    const int runs = CurrentHeader(state).NumRuns;
    // Two runs give kinds 1, 2 and 3 (combined); any other number of runs gives the first run
    // only.
    const int kinds = runs == 2 ? 3 : 1;
    // Four places so that kinds 1 to 3 index directly; place 0 stays unused.
    std::array<RankTable, 4> ranks;
    std::array<int32_t, 4> best{};
    const int count = CurrentCompetitorCount(state);
    const SexType& block = *state.CurrentSexData();
    for (int kind = 1; kind <= kinds; ++kind) {
        ranks[kind] = ComputeRanks(state, kind);
        int32_t fastest = INT32_MAX;
        for (int slot = 1; slot <= count; ++slot) {
            if (ranks[kind].Ranks[slot] == 1)
                fastest = std::min(fastest, ResultTime(state, block.Competitors[slot], kind));
        }
        // Zero stands for "nobody is ranked first" and makes RunResult leave out the gap.
        best[kind] = fastest == INT32_MAX ? 0 : fastest;
    }

    const RunTurns turns = ReadRunTurns(state);
    json competitors = json::object();
    for (int slot = 1; slot <= count; ++slot) {
        const QBCompetitorType& c = block.Competitors[slot];
        json entry = json::object();
        PutText(entry, "bib", c.Bib);
        PutText(entry, "name", c.Name);
        PutText(entry, "team", c.Team);
        PutText(entry, "class", c.CompClass);
        PutText(entry, "club", c.ClubQuota);
        for (int kind = 1; kind <= kinds; ++kind) {
            json run = RunResult(state, turns, c, kind, ranks[kind].Ranks[slot], best[kind]);
            if (!run.empty())
                entry[RunKey(kind)] = std::move(run);
        }
        // The key is the CompID, not the slot: if two slots shared one, the later would replace
        // the earlier.
        competitors[CompetitorKey(c.CompID)] = std::move(entry);
    }

    const HeaderDataType& header = CurrentHeader(state);
    json gender = json::object();
    PutText(gender, "label", GenderName(state));
    PutText(gender, "event", EventName(header));
    PutText(gender, "race", header.RaceName);
    gender["runs"] = runs;
    gender["competitors"] = std::move(competitors);

    // The leaders: first-run times until someone has both runs, then combined;
    // for the gender on show those the board shows.
    json ids = json::array();
    bool combined = false;
    if (board && board->Started()) {
        // Rows without a competitor are skipped, so there may be fewer ids than rows; their order
        // is the board's.
        for (const CourseBoardRow& leader : board->Leaders)
            if (leader.CompID != 0 && RowCompetitor(state, leader))
                ids.push_back(CompetitorKey(leader.CompID));
        combined = board->LeaderKind == 3;
    } else {
        const TimingLeadersType leaders = ComputeLeaders(state);
        for (int i = 1; i <= 5; ++i) {
            // Index is a slot in the gender's competitor list, not a CompID, hence the step
            // through block.
            if (leaders[i].Index > 0)
                ids.push_back(CompetitorKey(block.Competitors[leaders[i].Index].CompID));
        }
        combined = runs == 2 && CountWithBothRunStatus(state) > 0;
    }
    // kind uses the same words as RunKey, naming the member of each competitor that the leaders
    // are ordered by.
    gender["leaders"] = json{{"kind", combined ? "comb" : "r1"}, {"ids", std::move(ids)}};
    return gender;
}

// A row of the board's course sections, as the board shows it.
json CourseRow(const CourseBoardRow& row, int columns)
{
    json line = json::object();
    PutText(line, "bib", row.Bib);
    PutText(line, "name", row.Name);
    PutText(line, "team", row.Team);
    PutText(line, "class", row.Class);
    PutText(line, "club", row.Club);
    // Columns 5, 6 and 7 are r1, r2 and comb, read from Results[0] to Results[2]. With 6 columns
    // only r1 is written; the limit of 8 keeps the index within those three.
    for (int col = 5; col < std::min(columns, 8); ++col)
        PutText(line, RunKey(col - 4), row.Results[static_cast<size_t>(col - 5)]);
    return line;
}

json Splits(const std::vector<AnnouncerSplit>& splits)
{
    json list = json::array();
    for (const AnnouncerSplit& split : splits) {
        // nlohmann::json makes an object, not an array, of a list whose elements are all pairs
        // starting with a string.
        json s = {{"i", split.Intermediate}, {"time", Utf8(FormatAnnouncerTime(split.Time))}};
        if (split.Rank > 0)
            s["rank"] = split.Rank;
        // This tests whether there is a difference, not its value, so a gap of zero is still
        // written.
        if (split.Difference)
            s["gap"] = Utf8(FormatDifference(*split.Difference));
        list.push_back(std::move(s));
    }
    return list;
}

json Result(const AnnouncerResult& result)
{
    json r = json::object();
    PutText(r, "result", result.Shown);
    if (result.Rank > 0)
        r["rank"] = result.Rank;
    if (result.Difference)
        r["gap"] = Utf8(FormatDifference(*result.Difference));
    return r;
}

json Course(const RaceState& state, const CourseBoard& board, const AnnouncerScreen& screen)
{
    json course = json::object();
    const char* gender = GenderKey(state.RaceData().CurrentSex);
    // With no gender on show the course stays an empty object, without even a run.
    if (!*gender)
        return course;
    course["gender"] = gender;
    course["run"] = screen.Run;

    const DnfPanelState dnf = DnfPanelFor(board);
    if (!board.Started())
        return course; // the board has not started either

    // Lines with a blank bib are left out; a section with nobody in it becomes an empty array, not
    // a missing member.
    const auto rows = [&](std::initializer_list<const CourseBoardRow*> section) {
        json list = json::array();
        for (const CourseBoardRow* row : section) {
            if (!Trim(row->Bib).empty())
                list.push_back(CourseRow(*row, board.Columns));
        }
        return list;
    };
    course["startGate"] = rows({&board.StartGate});
    json onCourse = rows({&board.OnCourse[0], &board.OnCourse[1], &board.OnCourse[2]});
    for (json& line : onCourse) {
        for (const AnnouncerOnCourse& racer : screen.OnCourse) {
            // The two sources are matched by bib. PutText stored the line's bib trimmed and in
            // UTF-8, so the racer's must be brought to the same form or padding would prevent a
            // match.
            if (line.value("bib", std::string()) == Utf8(Trim(racer.Bib)) && !racer.Splits.empty())
                line["splits"] = Splits(racer.Splits);
        }
    }
    course["onCourse"] = std::move(onCourse);
    course["finished"] = rows({&board.Finished[0], &board.Finished[1], &board.Finished[2]});
    if (dnf.Visible)
        course["dnf"] = Utf8(dnf.Caption);
    if (screen.LastFinisher) {
        const AnnouncerFinisher& f = *screen.LastFinisher;
        json last = json::object();
        PutText(last, "bib", f.Bib);
        PutText(last, "name", f.Name);
        PutText(last, "team", f.Team);
        last["run"] = f.Run;
        last["result"] = Result(f.RunResult);
        if (f.Combined)
            last["comb"] = Result(*f.Combined);
        course["lastFinisher"] = std::move(last);
    }
    return course;
}

} // namespace

const char* GenderKey(int sex)
{
    // The result is also the member name under "genders". Callers test for the empty text before
    // using it.
    switch (sex) {
    case 1:
        return "men";
    case 2:
        return "ladies";
    default:
        return "";
    }
}

json RaceSnapshot(const RaceState& state, const CourseBoard& board, const AnnouncerScreen& course,
                  const LinkStatus& link)
{
    json snapshot = json::object();
    const char* current = GenderKey(state.RaceData().CurrentSex);
    if (*current)
        snapshot["current"] = current;

    json linkJson = {{"state", LinkStateKey(link.State)}};
    // Only a link in trouble carries the time it has been so; live and recording have no "since".
    if (link.State != LinkState::Live && link.State != LinkState::Recording)
        linkJson["since"] = Utf8(TimeOfDayText(link.Since));
    snapshot["link"] = std::move(linkJson);

    // Results of both genders need the rules run for each in turn; a copy of
    // the race keeps the caller's state untouched.
    RaceState each;
    each.RaceData() = state.RaceData();
    each.ConnectedSoftware = state.ConnectedSoftware;
    json genders = json::object();
    if (state.IsQB()) {
        for (int sex = 1; sex <= 2; ++sex) {
            each.RaceData().CurrentSex = sex;
            // The course lines tell whose turn has passed in the gender on show only.
            each.TimingLines = sex == state.RaceData().CurrentSex ? state.TimingLines : TimingLinesType{};
            // The gender on show is included even with no competitors, the other only when it has
            // some. Only the one on show gets the board, so the other's leaders are computed.
            if (each.CurrentSexData()->CompetitorCount > 0 || sex == state.RaceData().CurrentSex)
                genders[GenderKey(sex)] = GenderBlock(each, sex == state.RaceData().CurrentSex ? &board : nullptr);
        }
    }
    snapshot["genders"] = std::move(genders);
    snapshot["course"] = Course(state, board, course);
    return snapshot;
}

std::string JsonText(const json& value)
{
    // -1 writes everything on one line, false keeps non-ASCII characters as UTF-8 instead of
    // escapes, and replace puts U+FFFD for invalid bytes where the default would throw.
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}
