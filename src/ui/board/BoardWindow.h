#pragma once
// A window that shows the Timing board alone: for a projector, a second
// screen or a big monitor at the finish. It has its own grid and DNF panel
// and shows the board of the race views, in high contrast while the setting
// says so; it follows both, and the connection's state, by itself.
//
// The connection's sign runs across the top when replies stop coming, and a
// small line in the bottom corner always says how the connection stands.
//
// F11 switches full screen on and off, Esc only leaves full screen; a
// board on a second screen is public, so closing it asks first, unless by
// Ctrl+W. A window opened to project the board closes on F11 or Esc
// instead, which brings back whatever it covered as it was.
//
// It shows no follow marks (it is for the public) until its right-click
// menu turns them on; the same menu chooses the board's layout and type
// size.

#include <QWidget>

#include "display/BoardLayout.h"
#include "display/LinkStatus.h"
#include "display/RaceInformation.h"

class CloseQuestion;
class MessageBoxes;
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

    // Asked through boxes before the window closes by other means than
    // Ctrl+W (a projected board never asks).
    void setCloseQuestion(MessageBoxes* boxes);

    void setLook(const BoardLook& look);
    const BoardLook& look() const;

    bool isHighContrast() const { return highContrast_; }
    // The one line above the grid, with the clock; once a second by itself.
    void showTitle();

signals:
    // The user chose another layout or type size from the menu.
    void lookChosen(const BoardLook& look);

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
    void buildActions();
    void stepSize(int by);
    // The DNF notice and the corner line in type to read from a distance;
    // true when the notice changed.
    bool sizeNotices();

    RaceViews& views_;
    Mode mode_;
    RaceSummaryWords genderWords_; // the status line's, in the language chosen at start-up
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
    QList<QAction*> layoutActions_; // one per layout, in BoardLayoutKind order
    QAction* largerAction_ = nullptr;
    QAction* smallerAction_ = nullptr;
    CloseQuestion* closeQuestion_ = nullptr; // board windows only
    QAction* followMarks_ = nullptr;
    bool highContrast_ = false;
};
