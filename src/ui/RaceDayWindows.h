#pragma once
// The windows of race day beside the main window: the board full screen on
// a projector, more board windows on the same live board, the announcer's
// view, and high contrast for every board. They belong to the host window
// (the main window); each closed one is gone.

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

#include "display/CourseClock.h"
#include "display/LinkStatus.h"

class QTimer;
class QWidget;
class Announcer;
class MessageBoxes;
class AnnouncerWindow;
class BoardWindow;
class ResultsBoardWindow;
class FollowKeeper;
class RaceState;
class Settings;
class TimingPage;

class RaceDayWindows : public QObject {
    Q_OBJECT
public:
    // mainBoard is the host's own board: new board windows start from it,
    // and high contrast applies to it too, as the settings hold it at first.
    RaceDayWindows(const RaceState& state, const Announcer& announcer, TimingPage& mainBoard, Settings& settings,
                   QWidget& host);
    ~RaceDayWindows() override;

    bool highContrast() const { return highContrast_; }

    // The board alone over the host's screen, or, when it is up, closed again.
    void toggleFullScreenBoard();
    void openBoardWindow();
    void showAnnouncer();
    // Another window with the full results, paged every pageSeconds.
    void openResultsBoard();
    // Every board, the host's included; remembered in the settings.
    void setHighContrast(bool on);

    // Each board window, now.
    void updateBoards();

    // A course message or a live reply marks the boards (the host's included)
    // or the announcer out of date; they are rebuilt together once per
    // event-loop turn, and at most every CatchUpRebuildMs while catchingUp
    // says so, when a board out of sight waits until it shows. A failed
    // rebuild shows its error over the host in boxes (once while it fails).
    static constexpr int CatchUpRebuildMs = 100;
    void setRebuildRules(MessageBoxes& boxes, std::function<bool()> catchingUp);
    void markBoardsOutOfDate();
    // Also takes the reply's arrival in for the running time.
    void markAnnouncerOutOfDate();
    // What is out of date, now.
    void rebuildOutOfDate();
    bool rebuildPending() const;
    // The catch-up is done: every board and the announcer, shown or not, at once.
    void onCaughtUp();
    const CourseClock& courseClock() const { return courseClock_; }
    // The running time on every board's On Course lines; remembered.
    void setRunningTimeOnBoards(bool on);
    bool runningTimeOnBoards() const { return runningOnBoards_; }

    // After a catch-up: the announcer window, shown or not.
    void refreshAnnouncer();
    // Every board window and the announcer, and those opened later.
    void showLinkStatus(const LinkStatus& status);

    // Followed competitors on every board, the host's included, and on the
    // announcer; they are marked again whenever the list changes.
    void setFollow(FollowKeeper* follow);

    // Every open board window, the full-screen one included.
    QList<BoardWindow*> boardWindows() const;
    BoardWindow* fullScreenBoard() const;
    AnnouncerWindow* announcerWindow() const;
    QList<ResultsBoardWindow*> resultsBoards() const;

private:
    BoardWindow* newBoardWindow(bool projector);
    void showRunningTimes();
    void onRebuildTimer();

    const RaceState& state_;
    const Announcer& announcer_;
    TimingPage& mainBoard_;
    Settings& settings_;
    QWidget& host_;
    bool highContrast_ = false;
    LinkStatus linkStatus_;
    QList<QPointer<BoardWindow>> boards_; // closed ones turn null
    QPointer<BoardWindow> projector_;
    QPointer<AnnouncerWindow> announcerWindow_;
    FollowKeeper* follow_ = nullptr;
    CourseClock courseClock_;
    bool runningOnBoards_ = false;
    class QTimer* boardClockTimer_ = nullptr;
    QList<QPointer<ResultsBoardWindow>> resultsBoards_;

    MessageBoxes* boxes_ = nullptr;
    std::function<bool()> catchingUp_;
    QTimer* rebuildTimer_ = nullptr;
    QElapsedTimer sinceRebuild_;
    bool boardsOutOfDate_ = false;
    bool announcerOutOfDate_ = false;
    bool rebuildErrorShown_ = false;
};
