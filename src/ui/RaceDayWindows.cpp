/*
 * Opens the extra windows shown during a race and turns them into saved places and back. Board and
 * results windows are built by two factory methods that make them children of the host and track
 * them in lists of guarded pointers, so a destroyed window reads as null and is left out. The
 * announcer and the projected board have one guarded pointer each and are built again when it is
 * null. Saving runs from the open windows through places() to the settings; reopen() takes such a
 * list and goes through the same factories.
 */
#include "ui/RaceDayWindows.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "platform/Settings.h"
#include "session/RaceViews.h"
#include "ui/announcer/AnnouncerWindow.h"
#include "ui/board/BoardWindow.h"
#include "ui/results/ResultsBoardWindow.h"

namespace {
// The result is a snapshot of raw pointers: use it at once, as a window destroyed later leaves a
// dangling entry in it.
template <typename Window>
QList<Window*> Open(const QList<QPointer<Window>>& windows)
{
    QList<Window*> open;
    for (Window* window : windows)
        if (window)
            open.append(window);
    return open;
}
// Fills only what all kinds share; places() adds the layout and size step for the kinds that have
// them.
Settings::WindowPlace PlaceOf(const QWidget& window, const QString& kind)
{
    Settings::WindowPlace place;
    place.kind = kind;
    if (const QScreen* screen = window.screen())
        place.screen = screen->name();
    place.fullScreen = window.isFullScreen();
    // Full screen, the window's own size is the one it goes back to.
    place.geometry = place.fullScreen && window.normalGeometry().isValid() ? window.normalGeometry()
                                                                          : window.geometry();
    return place;
}

// A name no connected screen has gives the primary screen, which is null when there is no screen
// at all.
QScreen* ScreenNamed(const QString& name)
{
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->name() == name)
            return screen;
    return QGuiApplication::primaryScreen();
}

// Where it was, when that is still on the screen; else the screen's middle.
void Place(QWidget& window, const Settings::WindowPlace& place)
{
    QScreen* screen = ScreenNamed(place.screen);
    QRect geometry = place.geometry;
    // Any overlap with the screen keeps the saved geometry. On a 1920x1080 screen at 0,0 a window
    // saved at x 2000 is centred instead, cut to the available size if larger.
    if (screen && (!geometry.isValid() || !screen->geometry().intersects(geometry))) {
        const QSize size = geometry.isValid() ? geometry.size().boundedTo(screen->availableSize()) : window.size();
        geometry = QRect(QPoint(0, 0), size);
        geometry.moveCenter(screen->availableGeometry().center());
    }
    if (screen)
        window.setScreen(screen);
    // Set before going full screen, so the window has this geometry to return to.
    if (geometry.isValid())
        window.setGeometry(geometry);
    if (place.fullScreen)
        window.showFullScreen();
    else
        window.show();
}

// These strings are stored with each place and compared in reopen(); after a change, places saved
// under the old string are skipped.
const QString BoardKind = QStringLiteral("board");
const QString AnnouncerKind = QStringLiteral("announcer");
const QString ResultsBoardKind = QStringLiteral("results");
} // namespace

// The views and the host are kept as references and must outlive this object, which the host owns.
RaceDayWindows::RaceDayWindows(RaceViews& views, QWidget& host, MessageBoxes* boxes)
    : QObject(&host), views_(views), host_(host), boxes_(boxes)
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

// The board comes back still hidden, so the caller can set its look or geometry before it shows.
BoardWindow* RaceDayWindows::newBoard(BoardWindow::Mode mode)
{
    auto* board = new BoardWindow(views_, mode, &host_);
    board->setCloseQuestion(boxes_);
    connect(board, &BoardWindow::lookChosen, this, [this](const BoardLook& look) {
        views_.settings().setBoardLook(static_cast<int>(look.Layout), look.SizeStep);
    });
    // Entries of destroyed boards are dropped here, so the list does not grow with each one
    // opened.
    boards_.removeAll(nullptr);
    boards_.append(board);
    return board;
}

ResultsBoardWindow* RaceDayWindows::newResultsBoard()
{
    auto* board = new ResultsBoardWindow(views_, &host_);
    board->setCloseQuestion(boxes_);
    resultsBoards_.removeAll(nullptr);
    resultsBoards_.append(board);
    return board;
}

void RaceDayWindows::toggleFullScreenBoard()
{
    if (projector_) {
        // A close can be refused, so the pointer is not cleared by hand; it turns null once the
        // board is destroyed.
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
    BoardWindow* board = newBoard(BoardWindow::Mode::Window);
    // As the last board was set up; a board reopened after a restart is as it was.
    const Settings& settings = views_.settings();
    board->setLook(BoardLook{static_cast<BoardLayoutKind>(settings.boardLayout()), settings.boardSizeStep()});
    present(*board);
}

void RaceDayWindows::showAnnouncer()
{
    if (!announcerWindow_)
        announcerWindow_ = new AnnouncerWindow(views_, &host_);
    present(*announcerWindow_);
}

void RaceDayWindows::openResultsBoard()
{
    present(*newResultsBoard());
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

QList<Settings::WindowPlace> RaceDayWindows::places() const
{
    QList<Settings::WindowPlace> places;
    for (BoardWindow* board : boardWindows()) {
        // A projected board listed here would come back from reopen() as an ordinary window.
        if (board == projector_ || !board->isVisible())
            continue;
        Settings::WindowPlace place = PlaceOf(*board, BoardKind);
        place.layout = static_cast<int>(board->look().Layout);
        place.sizeStep = board->look().SizeStep;
        places.append(place);
    }
    if (announcerWindow_ && announcerWindow_->isVisible())
        places.append(PlaceOf(*announcerWindow_, AnnouncerKind));
    for (ResultsBoardWindow* board : resultsBoards()) {
        if (!board->isVisible())
            continue;
        Settings::WindowPlace place = PlaceOf(*board, ResultsBoardKind);
        // The layout field carries the results choice here: 1 for combined, 0 for the current run.
        // reopen() reads it back the same way.
        place.layout = board->choice() == ResultsChoice::Combined ? 1 : 0;
        places.append(place);
    }
    return places;
}

void RaceDayWindows::keepPlaces()
{
    views_.settings().setOpenWindows(places());
}

void RaceDayWindows::reopen(const QList<Settings::WindowPlace>& places)
{
    for (const Settings::WindowPlace& place : places) {
        if (place.kind == BoardKind) {
            BoardWindow* board = newBoard(BoardWindow::Mode::Window);
            // A saved layout outside the known range is pulled to the nearest valid one, so -1
            // becomes 0.
            const int layout = std::clamp(place.layout, 0, BoardLayoutCount - 1);
            board->setLook(BoardLook{static_cast<BoardLayoutKind>(layout), place.sizeStep});
            Place(*board, place);
        } else if (place.kind == AnnouncerKind) {
            // There is one announcer window at most: with several such places in the list, the
            // last one decides where it stands.
            if (!announcerWindow_)
                announcerWindow_ = new AnnouncerWindow(views_, &host_);
            Place(*announcerWindow_, place);
        } else if (place.kind == ResultsBoardKind) {
            ResultsBoardWindow* board = newResultsBoard();
            board->setChoice(place.layout == 1 ? ResultsChoice::Combined : ResultsChoice::CurrentRun);
            Place(*board, place);
        }
    }
}
