/*
 * Runs course messages from raw text to the timing board's cells and its announcement panel.
 * SplitReply cuts the text into fields, and ProcessReplyFor applies them to the race state and
 * calls the host, which rebuilds the board and shows it in the grid. State, grid and reply live
 * through both messages, so the second shows what an empty course message clears and what it
 * leaves.
 */
#include <gtest/gtest.h>

#include <memory>

#include "display/TimingBoard.h"
#include "stream/MessageProcessor.h"
#include "support/ReplyHost.h"

namespace {

// The main window's part in a course message: the board rebuilt on request.
class BoardHost {
public:
    // Only references are kept, so the grid and the state must outlive the host.
    BoardHost(TextGrid& grid, RaceState& state) : grid_(grid), state_(state) {}
    Text AddressText() const { return u"127.0.0.1"; }
    void SetMainCaption(const Text&) {}
    void UpdateTimingScreen()
    {
        RebuildCourseBoard(state_, board_);
        Panel = TimingBoard(grid_).Show(board_).Panel;
        ++Updates;
    }

    DnfPanelState Panel;
    int Updates = 0;

private:
    TextGrid& grid_;
    RaceState& state_;
    CourseBoard board_;
};

} // namespace

TEST(TimingBoardReplies, CourseMessagesFillTheSectionsAndTheAnnouncement)
{
    RaceState state;
    state.ConnectedSoftware = u"QB";
    state.RaceData().CurrentSex = 1;
    SexType& men = state.RaceData().SexData[1];
    men.NonComp.Header.NumRuns = 1;
    // Bib 9 needs a competitor in the current gender, or the finish row would have no name to
    // show.
    men.Competitors[FindOrAddCompetitor(state.RaceData(), 1, 5)].Bib = u"9";
    men.Competitors[1].Name = u"Bo Lind";

    MemoryTextGrid grid;
    TimingBoard::ShowNotStarted(grid);
    BoardHost host(grid, state);
    auto reply = std::make_unique<SplitReplyType>();

    SplitReply(u"40|SCourse|<S>23,,,,</S>|<C1>17,0:45.12,,,</C1>|<C3>18,0:30.00,,,</C3>"
               u"|<F1>9,1:02.34,,,</F1>|<DNF>31</DNF>",
               *reply);
    ProcessReplyFor(*reply, state, host);

    EXPECT_EQ(host.Updates, 1);
    EXPECT_EQ(grid.ColCount(), 6);
    // Cell takes the column first, then the row.
    EXPECT_EQ(grid.Cell(0, 2), u"23");
    EXPECT_EQ(grid.Cell(0, 5), u"18");
    EXPECT_EQ(grid.Cell(5, 5), u"  0:30.00    ");
    EXPECT_EQ(grid.Cell(0, 10), u"9");
    EXPECT_EQ(grid.Cell(1, 10), u"Bo Lind");
    EXPECT_EQ(grid.Cell(5, 10), u"      1:02.34");
    // The first on-course element has no row on the board.
    for (int row = 0; row < grid.RowCount(); ++row)
        EXPECT_NE(grid.Cell(0, row), u"17") << "row " << row;
    EXPECT_EQ(host.Panel, (DnfPanelState{true, u"Bib 31  --->  DNF"}));

    // The reply is reused, so the DNF of the first message must not linger in it, or the panel
    // would stay visible.
    SplitReply(u"41|SCourse", *reply);
    ProcessReplyFor(*reply, state, host);
    EXPECT_EQ(host.Updates, 2);
    EXPECT_FALSE(host.Panel.Visible);
    EXPECT_EQ(grid.Cell(1, 10), u"Bo Lind");
}
