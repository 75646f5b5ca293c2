#include "ui/RaceDayWindows.h"

#include <QScreen>
#include <QWidget>

#include "session/RaceViews.h"
#include "ui/announcer/AnnouncerWindow.h"
#include "ui/board/BoardWindow.h"
#include "ui/results/ResultsBoardWindow.h"

namespace {
template <typename Window>
QList<Window*> Open(const QList<QPointer<Window>>& windows)
{
    QList<Window*> open;
    for (Window* window : windows)
        if (window)
            open.append(window);
    return open;
}
} // namespace

RaceDayWindows::RaceDayWindows(RaceViews& views, QWidget& host) : QObject(&host), views_(views), host_(host)
{
    setObjectName(QStringLiteral("raceDayWindows"));
}

RaceDayWindows::~RaceDayWindows() = default;

void RaceDayWindows::present(QWidget& window)
{
    window.show();
    window.raise();
    window.activateWindow();
}

BoardWindow* RaceDayWindows::newBoard(BoardWindow::Mode mode)
{
    auto* board = new BoardWindow(views_, mode, &host_);
    boards_.removeAll(nullptr);
    boards_.append(board);
    return board;
}

void RaceDayWindows::toggleFullScreenBoard()
{
    if (projector_) {
        projector_->close();
        return;
    }
    BoardWindow* board = newBoard(BoardWindow::Mode::Projector);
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
    present(*newBoard(BoardWindow::Mode::Window));
}

void RaceDayWindows::showAnnouncer()
{
    if (!announcerWindow_)
        announcerWindow_ = new AnnouncerWindow(views_, &host_);
    present(*announcerWindow_);
}

void RaceDayWindows::openResultsBoard()
{
    auto* board = new ResultsBoardWindow(views_, &host_);
    resultsBoards_.removeAll(nullptr);
    resultsBoards_.append(board);
    present(*board);
}

QList<BoardWindow*> RaceDayWindows::boardWindows() const
{
    return Open(boards_);
}

BoardWindow* RaceDayWindows::fullScreenBoard() const
{
    return projector_;
}

AnnouncerWindow* RaceDayWindows::announcerWindow() const
{
    return announcerWindow_;
}

QList<ResultsBoardWindow*> RaceDayWindows::resultsBoards() const
{
    return Open(resultsBoards_);
}
