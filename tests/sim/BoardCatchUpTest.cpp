// The Timing board over whole simulated races: rebuilt after every course
// message, it must show each leader's results with the rank a scan of the
// whole field gives; and a board rebuilt once after the same replies (as a
// catch-up may) must end cell for cell like the one rebuilt each time.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Journal.h"
#include "SimRace.h"
#include "display/TimingBoard.h"
#include "race/Conversions.h"
#include "race/ResultRules.h"
#include "support/ReplyHost.h"

namespace {

// The board rebuilt whenever it is asked to, on a grid it keeps.
class BoardHost {
public:
    explicit BoardHost(const RaceState& state) : state_(state) { TimingBoard::ShowNotStarted(grid_); }
    Text AddressText() const { return u"127.0.0.1"; }
    void SetMainCaption(const Text&) {}
    void UpdateTimingScreen()
    {
        RebuildCourseBoard(state_, board_);
        panel_ = TimingBoard(grid_).Show(board_).Panel;
        ++Updates;
    }
    const MemoryTextGrid& Grid() const { return grid_; }
    const DnfPanelState& Panel() const { return panel_; }

    int Updates = 0;

private:
    const RaceState& state_;
    CourseBoard board_;
    MemoryTextGrid grid_;
    DnfPanelState panel_;
};

// Leader rows show "time (rank)" in each result column, the rank counted
// here the slow way, over the whole field.
void ExpectLeaderRanks(const RaceState& state, const MemoryTextGrid& grid)
{
    const SexType* sex = state.CurrentSexData();
    if (!sex || grid.ColCount() < 6)
        return;
    const int runs = sex->NonComp.Header.NumRuns;
    const TimingLeadersType leaders = ComputeLeaders(state);
    for (int i = 1; i <= 5; ++i) {
        if (leaders[i].Index == 0)
            continue;
        const QBCompetitorType& leader = sex->Competitors[leaders[i].Index];
        for (int kind = 1; kind <= (runs == 2 ? 3 : 1); ++kind) {
            Text expected = ResultText(state, leader, kind);
            if (RunStatus(state, leader, kind) == 1) {
                const int32_t best = ResultTime(state, leader, kind);
                int32_t rank = best != 0 ? 1 : 0;
                for (int j = 1; best != 0 && j <= sex->CompetitorCount; ++j) {
                    const QBCompetitorType& other = sex->Competitors[j];
                    if (RunStatus(state, other, kind) == 1 && ResultTime(state, other, kind) < best)
                        ++rank;
                }
                if (rank != 0)
                    expected += u" (" + DecimalText(rank) + u")";
            }
            ASSERT_EQ(TextToUtf8(grid.Cell(4 + kind, 14 + i)), TextToUtf8(PadLeft(Trim(expected), 13)))
                << "leader " << i << ", kind " << kind;
        }
    }
}

struct RaceCase {
    const char* name;
    SimRaceOptions options;
    size_t replies;
};

class BoardCatchUp : public ::testing::TestWithParam<RaceCase> {};

TEST_P(BoardCatchUp, RanksMatchAScanAndOneRebuildMatchesEveryRebuild)
{
    Journal journal(Journal::Mode::EveryMessage);
    PreloadJournal(journal, GetParam().replies, GetParam().options);

    RaceState eachTime;
    RaceState once;
    BoardHost eachHost(eachTime);
    BoardHost onceHost(once);
    auto reply = std::make_unique<SplitReplyType>();
    QuietHost quiet;
    int courseMessages = 0;
    for (const std::string& line : journal.Lines()) {
        SplitReply(BytesToText(line), *reply);
        ProcessReplyFor(*reply, eachTime, eachHost);
        ProcessReplyFor(*reply, once, quiet);
        if (eachHost.Updates > courseMessages) {
            courseMessages = eachHost.Updates;
            ASSERT_NO_FATAL_FAILURE(ExpectLeaderRanks(eachTime, eachHost.Grid())) << line.substr(0, 40);
        }
    }
    ASSERT_GT(courseMessages, 50);
    onceHost.UpdateTimingScreen();

    const MemoryTextGrid& each = eachHost.Grid();
    const MemoryTextGrid& one = onceHost.Grid();
    ASSERT_EQ(one.ColCount(), each.ColCount());
    ASSERT_EQ(one.RowCount(), each.RowCount());
    for (int row = 0; row < each.RowCount(); ++row) {
        for (int col = 0; col < each.ColCount(); ++col)
            EXPECT_EQ(TextToUtf8(one.Cell(col, row)), TextToUtf8(each.Cell(col, row))) << col << "," << row;
    }
    EXPECT_EQ(onceHost.Panel(), eachHost.Panel());
}

const RaceCase RaceCases[] = {
    {"TwoRuns", SimRaceOptions{.Competitors = 60, .Runs = 2, .Seed = 3}, 3000},
    {"OneRun", SimRaceOptions{.Competitors = 60, .Runs = 1, .Seed = 5}, 1500},
    // Ends halfway through a race, with the board's rows part filled.
    {"Unfinished", SimRaceOptions{.Competitors = 150, .Runs = 2, .Seed = 7}, 2100},
};

INSTANTIATE_TEST_SUITE_P(Races, BoardCatchUp, ::testing::ValuesIn(RaceCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
