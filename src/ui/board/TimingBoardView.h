#pragma once
// Puts the board of the race views on real widgets: a grid, the DNF panel
// over it, and the tab (or board window) the grid fills. Owns none of them;
// it follows the views by itself (each new board, the running times, the
// follow list), so a window that shows a board only builds one of these.
//
// The grid is expected to fill the container (a layout without margins); the
// panel is a child of the container or of the grid, outside any layout.

#include <QObject>

#include "display/TimingBoard.h"
#include "ui/common/QtTextGrid.h"

class CourseClock;
class QLabel;
class QTableWidget;
class QWidget;
class RaceViews;

class TimingBoardView : public QObject {
    Q_OBJECT
public:
    // Sets up the widgets' fixed look and shows the board as the views hold it.
    TimingBoardView(RaceViews& views, QTableWidget& grid, QLabel& dnfPanel, QWidget& container);

    // One row, one column as wide as the container less 10 pixels, and the
    // "not started" text, until the board has its shape. Call again once the
    // container has its final size.
    void showInitialState();
    // The board as the views hold it: rows, leaders, DNF panel.
    void showBoard();
    // On resize and when the board's tab comes to the front.
    void relayout();
    // The board's layout and type size (the standard layout until told).
    void setLook(const BoardLook& look);
    const BoardLook& look() const { return look_; }
    // After a click on the grid: the selection goes back to the heading row.
    void selectHeadingRow();

    // Rows of followed competitors stand out (again after a colour change).
    void markFollowed();
    // The running time of each racer on the On Course lines, or none (while
    // the boards show none, or while the clock is not steady).
    void showRunningTimes();
    // The same for a given clock (nullptr: none) at a given local time of day.
    void showRunningTimes(const CourseClock* clock, int64_t localMicros);

    TimingGeometry geometry() const;
    void applyLayout(const TimingLayout& layout);
    void applyPanel(const DnfPanelState& panel);

    // A board out of sight during a catch-up waits until it shows.
    bool isOutOfDate() const { return outOfDate_; }

signals:
    // After the grid took a new board.
    void shown();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onBoardChanged();
    // Tells the grid's delegates where the results begin.
    void markResultColumns();

    RaceViews& views_;
    QTableWidget& grid_;
    QLabel& dnfPanel_;
    QWidget& container_;
    QtTextGrid textGrid_;
    // In the language chosen at start-up.
    TimingWords words_;
    BoardLook look_;
    bool outOfDate_ = false;
};
