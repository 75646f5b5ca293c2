#pragma once
// The windows of race day beside the main window: the board full screen on
// a projector, more board windows on the same live board, the announcer's
// view and the full results board. This opens and closes them; each follows
// the race views by itself. They belong to the host window (the main
// window); each closed one is gone.

#include <QList>
#include <QObject>
#include <QPointer>

#include "ui/board/BoardWindow.h"

class QWidget;
class AnnouncerWindow;
class RaceViews;
class ResultsBoardWindow;

class RaceDayWindows : public QObject {
    Q_OBJECT
public:
    RaceDayWindows(RaceViews& views, QWidget& host);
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

private:
    // Shown, raised and given the focus.
    static void present(QWidget& window);
    // A board window of that mode, kept among the open ones.
    BoardWindow* newBoard(BoardWindow::Mode mode);

    RaceViews& views_;
    QWidget& host_;
    QList<QPointer<BoardWindow>> boards_; // closed ones turn null
    QPointer<BoardWindow> projector_;
    QPointer<AnnouncerWindow> announcerWindow_;
    QList<QPointer<ResultsBoardWindow>> resultsBoards_;
};
