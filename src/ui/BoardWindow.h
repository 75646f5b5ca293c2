#pragma once
// A window that shows the Timing board alone: for a projector, a second
// screen or a big monitor at the finish. It has its own grid and DNF panel
// and follows the same race state as the main window's board; the main
// window hands every "SCourse" update on to it.
//
// The connection's sign runs across the top when replies stop coming, and a
// small line in the bottom corner always says how the connection stands.
//
// F11 switches full screen on and off, Esc leaves full screen. A window
// opened to project the board closes instead, which brings back whatever
// it covered as it was.

#include <QWidget>
#include <memory>

#include "display/LinkStatus.h"
#include "race/RaceDatabase.h"

class CourseClock;
class FollowList;
class QLabel;
class QTableWidget;
class QTimer;
class LinkCorner;
class LinkSign;
class TimingBoardView;

// White and yellow on black with dark grey lines, for projectors and
// sunlight; off gives the grid back its own look.
void ApplyBoardContrast(QTableWidget& grid, QLabel& dnfPanel, bool highContrast);

class BoardWindow : public QWidget {
    Q_OBJECT
public:
    enum class Mode {
        Window,   // F11 toggles full screen, Esc leaves it
        Projector // shown full screen; F11 or Esc closes it
    };

    BoardWindow(const RaceState& state, Mode mode, QWidget* parent = nullptr);
    ~BoardWindow() override;

    Mode mode() const { return mode_; }

    // Starts from what another board shows, cell by cell, so both agree
    // until the next update rewrites them.
    void copyBoard(const QTableWidget& grid, const QLabel& dnfPanel);
    // The board from the race as it stands.
    void showRace(const RaceState& state);
    // A window out of sight may wait: its board is rebuilt when it shows.
    void markOutOfDate() { outOfDate_ = true; }
    bool isOutOfDate() const { return outOfDate_; }
    void setHighContrast(bool on);
    // Followed competitors stand out on the board; nullptr for nobody.
    void setFollow(const FollowList* follow);
    // The running time on the On Course lines; clock nullptr for none.
    void showRunningTimes(const CourseClock* clock, qint64 localMicros);
    bool isHighContrast() const { return highContrast_; }
    void showLinkStatus(const LinkStatus& status);
    // The one line above the grid, with the clock; once a second by itself.
    void showTitle();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // F11 and Esc; true when the key was one of them.
    bool handleKey(int key);
    void relayout();
    void sizeTitle();

    const RaceState& state_;
    Mode mode_;
    LinkSign* linkSign_ = nullptr;
    QWidget* titleRow_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* clock_ = nullptr;
    QTimer* titleClock_ = nullptr;
    QWidget* boardArea_ = nullptr; // what the grid fills
    LinkCorner* linkCorner_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QLabel* dnfPanel_ = nullptr;
    std::unique_ptr<TimingBoardView> view_;
    bool highContrast_ = false;
    bool outOfDate_ = false;
};
