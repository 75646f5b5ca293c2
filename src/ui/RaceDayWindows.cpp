/*
 * Opens the extra race-day windows, keeps them current and passes shared settings to them. Marking
 * something out of date only sets a flag and starts a single-shot timer; when that fires,
 * rebuildOutOfDate redraws what was marked, so a burst of messages costs one rebuild. A second,
 * repeating timer drives the running times. Contrast, link status and the follow list are also
 * kept here, so a window opened later starts with them. The lists hold QPointers, and loops go
 * through boardWindows and resultsBoards, which skip windows already deleted.
 */
#include "ui/RaceDayWindows.h"

#include <QScreen>
#include <algorithm>
#include <QTime>
#include <QTimer>
#include <QWidget>

#include "platform/ErrorGuard.h"
#include "platform/Settings.h"
#include "ui/AnnouncerWindow.h"
#include "ui/BoardWindow.h"
#include "ui/FollowKeeper.h"
#include "ui/ResultsBoardWindow.h"
#include "ui/TimingPage.h"

// The host is the QObject parent and deletes this object with itself. The other references are
// kept, not copied, so what they refer to must live as long.
RaceDayWindows::RaceDayWindows(const RaceState& state, const Announcer& announcer, TimingPage& mainBoard,
                               Settings& settings, QWidget& host)
    : QObject(&host), state_(state), announcer_(announcer), mainBoard_(mainBoard), settings_(settings), host_(host)
{
    setObjectName(QStringLiteral("raceDayWindows"));
    highContrast_ = settings_.highContrast();
    if (highContrast_)
        mainBoard_.setHighContrast(true);
    boardClockTimer_ = new QTimer(this);
    boardClockTimer_->setObjectName(QStringLiteral("boardRunningTimer"));
    boardClockTimer_->setInterval(100);
    connect(boardClockTimer_, &QTimer::timeout, this, &RaceDayWindows::showRunningTimes);
    // This starts or stops boardClockTimer_, so the timer must exist by now.
    setRunningTimeOnBoards(settings_.runningTimeOnBoard());
    rebuildTimer_ = new QTimer(this);
    rebuildTimer_->setObjectName(QStringLiteral("boardRebuildTimer"));
    rebuildTimer_->setSingleShot(true);
    connect(rebuildTimer_, &QTimer::timeout, this, &RaceDayWindows::onRebuildTimer);
}

void RaceDayWindows::setRunningTimeOnBoards(bool on)
{
    runningOnBoards_ = on;
    settings_.setRunningTimeOnBoard(on);
    if (on)
        boardClockTimer_->start();
    else
        boardClockTimer_->stop();
    // Needed in both cases: after a stop no further tick would come to tell the boards that the
    // times are off.
    showRunningTimes();
}

void RaceDayWindows::showRunningTimes()
{
    // The boards get a null clock while running times are off.
    const CourseClock* clock = runningOnBoards_ ? &courseClock_ : nullptr;
    // Microseconds since midnight, the same scale as given to Observe. The 64-bit factor matters:
    // noon is 43,200,000 ms, and times 1000 that no longer fits 32 bits.
    const qint64 now = QTime::currentTime().msecsSinceStartOfDay() * qint64{1000};
    mainBoard_.showRunningTimes(clock, now);
    for (BoardWindow* board : boardWindows())
        board->showRunningTimes(clock, now);
}

RaceDayWindows::~RaceDayWindows() = default;

void RaceDayWindows::toggleFullScreenBoard()
{
    // The QPointer turns null when the window is deleted, so the next call opens a new one.
    if (projector_) {
        projector_->close();
        return;
    }
    BoardWindow* board = newBoardWindow(true);
    projector_ = board;
    // Over the host, on its screen; the host itself is left alone.
    if (const QScreen* here = host_.screen())
        board->setGeometry(here->geometry());
    board->showFullScreen();
    board->raise();
    board->activateWindow();
}

void RaceDayWindows::openBoardWindow()
{
    BoardWindow* board = newBoardWindow(false);
    board->show();
    board->raise();
    board->activateWindow();
}

void RaceDayWindows::showAnnouncer()
{
    // Made on first use, or again after the old one was deleted, and given the state it missed.
    // Otherwise the existing window is just brought to the front.
    if (!announcerWindow_) {
        announcerWindow_ = new AnnouncerWindow(announcer_, state_, &host_);
        announcerWindow_->showLinkStatus(linkStatus_);
        announcerWindow_->setCourseClock(&courseClock_);
        if (follow_)
            announcerWindow_->setFollow(&follow_->list());
    }
    announcerWindow_->show();
    announcerWindow_->raise();
    announcerWindow_->activateWindow();
}

void RaceDayWindows::openResultsBoard()
{
    auto* board = new ResultsBoardWindow(state_, settings_.resultsPageSeconds(), &host_);
    board->setHighContrast(highContrast_);
    if (follow_)
        board->setFollow(&follow_->list());
    // Entries of deleted windows are dropped here, so the list does not grow with each opening.
    resultsBoards_.removeAll(nullptr);
    resultsBoards_.append(board);
    board->show();
    board->raise();
    board->activateWindow();
}

QList<ResultsBoardWindow*> RaceDayWindows::resultsBoards() const
{
    QList<ResultsBoardWindow*> open;
    for (ResultsBoardWindow* board : resultsBoards_)
        if (board)
            open.append(board);
    return open;
}

void RaceDayWindows::setHighContrast(bool on)
{
    highContrast_ = on;
    for (ResultsBoardWindow* board : resultsBoards())
        board->setHighContrast(on);
    mainBoard_.setHighContrast(on);
    for (BoardWindow* board : boardWindows())
        board->setHighContrast(on);
    settings_.setHighContrast(on);
}

// Leaves out the host's own board and does not touch the out-of-date flags; onCaughtUp takes care
// of both before calling it.
void RaceDayWindows::updateBoards()
{
    for (BoardWindow* board : boardWindows())
        board->showRace(state_);
    for (ResultsBoardWindow* board : resultsBoards())
        board->refresh();
}

void RaceDayWindows::setRebuildRules(MessageBoxes& boxes, std::function<bool()> catchingUp)
{
    // Until this is called, boxes_ is null and catchingUp_ empty: errors are not caught in
    // onRebuildTimer, and rebuilds are never held back. The boxes must outlive their use here.
    boxes_ = &boxes;
    catchingUp_ = std::move(catchingUp);
}

void RaceDayWindows::markBoardsOutOfDate()
{
    boardsOutOfDate_ = true;
    // A running timer will cover this mark too. Restarting it would push the rebuild back with
    // every message, and a steady stream could hold it off.
    if (rebuildTimer_->isActive())
        return;
    // A catch-up brings hundreds of course messages a second; nobody reads
    // a board that fast, and every rebuild costs the catch-up its time.
    int waitMs = 0;
    if (catchingUp_ && catchingUp_() && sinceRebuild_.isValid())
        waitMs = static_cast<int>(std::max<qint64>(0, CatchUpRebuildMs - sinceRebuild_.elapsed()));
    rebuildTimer_->start(waitMs);
}

void RaceDayWindows::markAnnouncerOutOfDate()
{
    // The clock needs each arrival as it happens, not when the window is drawn.
    courseClock_.Observe(state_, QTime::currentTime().msecsSinceStartOfDay() * qint64{1000});
    announcerOutOfDate_ = true;
    // A timer already waiting for the boards is left alone, and the announcer is refreshed in that
    // same pass.
    if (!rebuildTimer_->isActive())
        rebuildTimer_->start(0);
}

bool RaceDayWindows::rebuildPending() const
{
    return boardsOutOfDate_ || announcerOutOfDate_;
}

void RaceDayWindows::rebuildOutOfDate()
{
    // This can also be called directly; a pending timer would then fire for work already done.
    rebuildTimer_->stop();
    sinceRebuild_.start();
    const bool catchingUp = catchingUp_ && catchingUp_();
    if (boardsOutOfDate_) {
        // Cleared before the work, so that a mark set while the boards are being rebuilt is not
        // wiped out.
        boardsOutOfDate_ = false;
        // Out of sight during a catch-up: rebuilt once shown or caught up.
        if (catchingUp && !mainBoard_.isVisible())
            mainBoard_.markOutOfDate();
        else
            mainBoard_.updateBoard();
        for (BoardWindow* board : boardWindows()) {
            if (catchingUp && !board->isVisible())
                board->markOutOfDate();
            else
                board->showRace(state_);
        }
        // A hidden results board is passed over without a mark; onCaughtUp refreshes it at the
        // end.
        for (ResultsBoardWindow* board : resultsBoards())
            if (!catchingUp || board->isVisible())
                board->refresh();
    }
    if (announcerOutOfDate_) {
        announcerOutOfDate_ = false;
        // One hidden refreshes itself when it shows.
        if (announcerWindow_ && announcerWindow_->isVisible())
            announcerWindow_->refresh();
    }
}

void RaceDayWindows::onRebuildTimer()
{
    auto rebuild = [this] {
        rebuildOutOfDate();
        // Reached only when nothing was thrown, so the next failure after a success is shown
        // again.
        rebuildErrorShown_ = false;
    };
    if (!boxes_) {
        rebuild();
        return;
    }
    // Each course message would bring the same error back: it shows once,
    // until a rebuild succeeds again.
    try {
        rebuild();
    } catch (const std::exception& error) {
        if (!rebuildErrorShown_) {
            rebuildErrorShown_ = true;
            ShowDefaultError(*boxes_, &host_, error);
        }
    }
}

void RaceDayWindows::onCaughtUp()
{
    // Everything is redrawn below, so the marks and the pending timer are dropped first to save a
    // second rebuild.
    boardsOutOfDate_ = false;
    announcerOutOfDate_ = false;
    rebuildTimer_->stop();
    sinceRebuild_.start();
    mainBoard_.updateBoard();
    updateBoards();
    refreshAnnouncer();
}

void RaceDayWindows::refreshAnnouncer()
{
    // A catch-up's starts and finishes are history, not arrivals.
    courseClock_.Rebaseline(state_);
    if (announcerWindow_)
        announcerWindow_->refresh();
}

void RaceDayWindows::showLinkStatus(const LinkStatus& status)
{
    linkStatus_ = status;
    for (BoardWindow* board : boardWindows())
        board->showLinkStatus(status);
    if (announcerWindow_)
        announcerWindow_->showLinkStatus(status);
}

void RaceDayWindows::setFollow(FollowKeeper* follow)
{
    follow_ = follow;
    const FollowList* list = follow ? &follow->list() : nullptr;
    // The windows are looked up on each run, so a change of the list also reaches those opened
    // since. The list pointer is captured once, so the keeper's list must stay at the same
    // address.
    auto markEverywhere = [this, list] {
        mainBoard_.setFollow(list);
        for (BoardWindow* board : boardWindows())
            board->setFollow(list);
        if (announcerWindow_)
            announcerWindow_->setFollow(list);
        for (ResultsBoardWindow* board : resultsBoards())
            board->setFollow(list);
    };
    markEverywhere();
    // With this as the context object, the connection ends when this object is destroyed.
    if (follow)
        connect(follow, &FollowKeeper::changed, this, markEverywhere);
}

QList<BoardWindow*> RaceDayWindows::boardWindows() const
{
    QList<BoardWindow*> open;
    for (BoardWindow* board : boards_)
        if (board)
            open.append(board);
    return open;
}

BoardWindow* RaceDayWindows::fullScreenBoard() const
{
    return projector_;
}

AnnouncerWindow* RaceDayWindows::announcerWindow() const
{
    return announcerWindow_;
}

// Returns the window fully set up but not shown; the caller places and shows it. It is in boards_
// by then, so later updates reach it.
BoardWindow* RaceDayWindows::newBoardWindow(bool projector)
{
    // It starts from the main board, so that board must be the race's.
    if (mainBoard_.isOutOfDate())
        mainBoard_.updateBoard();
    auto* board =
        new BoardWindow(state_, projector ? BoardWindow::Mode::Projector : BoardWindow::Mode::Window, &host_);
    board->copyBoard(mainBoard_.board(), mainBoard_.dnfPanel());
    board->setHighContrast(highContrast_);
    board->showLinkStatus(linkStatus_);
    if (follow_)
        board->setFollow(&follow_->list());
    boards_.removeAll(nullptr);
    boards_.append(board);
    return board;
}
