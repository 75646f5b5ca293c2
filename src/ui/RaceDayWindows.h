#pragma once
// The windows of race day beside the main window: the board full screen on
// a projector, more board windows on the same live board, the announcer's
// view and the full results board. This opens and closes them; each follows
// the race views by itself. They belong to the host window (the main
// window); each closed one is gone.
//
// What is open at the end is kept in the settings (screen, geometry, full
// screen, a board's layout), so the next start can open it again as it was.

#include <QList>
#include <QObject>
#include <QPointer>

#include "platform/Settings.h"
#include "ui/board/BoardWindow.h"

class MessageBoxes;
class QWidget;
class AnnouncerWindow;
class RaceViews;
class ResultsBoardWindow;

class RaceDayWindows : public QObject {
    Q_OBJECT
public:
    // A board window asks through boxes before it closes (none: it does not ask).
    RaceDayWindows(RaceViews& views, QWidget& host, MessageBoxes* boxes = nullptr);
    ~RaceDayWindows() override;

    // The board alone over the host's screen, or, when it is up, closed again.
    void toggleFullScreenBoard();
    void openBoardWindow();
    void showAnnouncer();
    // Another window with the full results, paged every few seconds.
    void openResultsBoard();

    // Every open board window, the full-screen one included.
    QList<BoardWindow*> boardWindows() const;
    BoardWindow* fullScreenBoard() const;
    AnnouncerWindow* announcerWindow() const;
    QList<ResultsBoardWindow*> resultsBoards() const;

    // The board windows, the announcer and the results boards as they stand
    // now (the projected board is the main window's, and comes back by F11).
    QList<Settings::WindowPlace> places() const;
    // Into the settings, for the next start.
    void keepPlaces();
    // Opens each window kept, on its screen (the primary one when that
    // screen is gone), at its geometry, full screen where it was.
    void reopen(const QList<Settings::WindowPlace>& places);

private:
    // Shown, raised and given the focus.
    static void present(QWidget& window);
    // A board window of that mode, kept among the open ones.
    BoardWindow* newBoard(BoardWindow::Mode mode);
    ResultsBoardWindow* newResultsBoard();

    RaceViews& views_;
    QWidget& host_;
    MessageBoxes* boxes_;
    QList<QPointer<BoardWindow>> boards_; // closed ones turn null
    QPointer<BoardWindow> projector_;
    QPointer<AnnouncerWindow> announcerWindow_;
    QList<QPointer<ResultsBoardWindow>> resultsBoards_;
};
