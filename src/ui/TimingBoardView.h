#pragma once
// Puts the Timing board on real widgets: a grid, the DNF panel over it, and
// the tab (or board window) the grid fills. Owns none of them, so the same
// board can be shown in as many windows as needed.
//
// The grid is expected to fill the container (a layout without margins); the
// panel is a child of the container or of the grid, outside any layout.

#include "display/TimingBoard.h"
#include "ui/QtTextGrid.h"

class CourseClock;
class FollowList;
class QLabel;
class QTableWidget;
class QWidget;

class TimingBoardView {
public:
    // Sets up the widgets' fixed look and shows the "not started" state.
    TimingBoardView(QTableWidget& grid, QLabel& dnfPanel, QWidget& container);

    // One row, one column as wide as the container less 10 pixels, and the
    // "not started" text. Call again once the container has its final size.
    void showInitialState();
    // After every "SCourse" message: rows, leaders, DNF panel.
    void showRace(const RaceState& state);
    // On resize and when the board's tab comes to the front.
    void relayout(const RaceState& state);
    // After a click on the grid: the selection goes back to the heading row.
    void selectHeadingRow();

    // Rows of followed competitors stand out; nullptr follows nobody.
    void setFollow(const FollowList* follow) { follow_ = follow; }
    void markFollowed(const RaceState& state);

    // The running time of each racer on the On Course lines, or none
    // (clock nullptr, or while it is not steady).
    void showRunningTimes(const RaceState& state, const CourseClock* clock, int64_t localMicros);

    TimingGeometry geometry() const;
    void applyLayout(const TimingLayout& layout);
    void applyPanel(const DnfPanelState& panel);

private:
    QTableWidget& grid_;
    QLabel& dnfPanel_;
    QWidget& container_;
    QtTextGrid textGrid_;
    // In the language chosen at start-up.
    TimingWords words_;
    const FollowList* follow_ = nullptr;
};
