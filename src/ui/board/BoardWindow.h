#pragma once
// A window that shows the Timing board alone: for a projector, a second
// screen or a big monitor at the finish. It has its own grid and DNF panel
// and shows the board of the race views, in high contrast while the setting
// says so; it follows both, and the connection's state, by itself.
//
// The connection's sign runs across the top when replies stop coming, and a
// small line in the bottom corner always says how the connection stands.
//
// It shows no follow marks (it is for the public) until its right-click
// menu turns them on.
//
// F11 switches full screen on and off, Esc leaves full screen. A window
// opened to project the board closes instead, which brings back whatever
// it covered as it was.

#include <QWidget>

#include "display/LinkStatus.h"

class QAction;
class QLabel;
class QTableWidget;
class QTimer;
class LinkCorner;
class LinkSign;
class RaceViews;
class TimingBoardView;

// White and yellow on black with dark grey lines, for projectors and
// sunlight; off gives the grid back its own look.
void ApplyBoardContrast(QTableWidget& grid, QLabel& dnfPanel, bool highContrast);

// The public boards' menu item that shows who is followed, off until chosen;
// owned by window.
QAction* NewFollowMarksAction(QWidget& window);

class BoardWindow : public QWidget {
    Q_OBJECT
public:
    enum class Mode {
        Window,   // F11 toggles full screen, Esc leaves it
        Projector // shown full screen; F11 or Esc closes it
    };

    BoardWindow(RaceViews& views, Mode mode, QWidget* parent = nullptr);
    ~BoardWindow() override;

    Mode mode() const { return mode_; }

    bool isHighContrast() const { return highContrast_; }
    // The one line above the grid, with the clock; once a second by itself.
    void showTitle();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // F11 and Esc; true when the key was one of them.
    bool handleKey(int key);
    void relayout();
    void sizeTitle();
    void setHighContrast(bool on);
    void showLinkStatus(const LinkStatus& status);
    void onBoardShown();

    RaceViews& views_;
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
    TimingBoardView* view_ = nullptr;
    QAction* followMarks_ = nullptr;
    bool highContrast_ = false;
};
