#pragma once
// The full results on a board window, paged by itself: the current run or
// the combined, a page every few seconds with "page 2 of 7", optionally of
// some classes only. Drawn like the Timing board (scaled type, high
// contrast, text that stops short of the next column). The right mouse
// button chooses what it shows, follow marks included (off at first: the
// board is for the public); F11 switches full screen, Esc leaves it;
// closing it asks, unless by Ctrl+W.
// It follows the race views' board, the follow list and the contrast
// setting by itself.

#include <QWidget>

#include "display/CompetitorMarks.h"
#include "display/ListFilter.h"
#include "display/RaceInformation.h"
#include "display/ResultsPages.h"
#include "race/RaceDatabase.h"

class CloseQuestion;
class MessageBoxes;
class QAction;
class QLabel;
class QTableWidget;
class QTimer;
class RaceViews;

class ResultsBoardWindow : public QWidget {
    Q_OBJECT
public:
    explicit ResultsBoardWindow(RaceViews& views, QWidget* parent = nullptr);

    // Asked through boxes before the window closes by other means than Ctrl+W.
    void setCloseQuestion(MessageBoxes* boxes);
    void setChoice(ResultsChoice choice);
    ResultsChoice choice() const { return choice_; }
    void setFilter(const ListFilter& filter);
    void setHighContrast(bool on);
    // The page shown, rebuilt from the race as it stands.
    void refresh();
    // On to the next page (the timer's step), back to 1 after the last.
    void nextPage();
    int page() const { return page_; }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutGrid();
    void onBoardChanged();

    RaceViews& views_;
    const RaceState& state_;
    ResultsChoice choice_ = ResultsChoice::CurrentRun;
    ListFilter filter_;
    ResultsWords words_; // in the language chosen at start-up
    RaceSummaryWords genderWords_; // the status line's, in that language too
    const FollowList& follow_;
    int page_ = 1;
    QLabel* heading_ = nullptr;
    QLabel* pageLabel_ = nullptr;
    QLabel* contrastPanel_ = nullptr; // what the board's contrast wants beside the grid; never shown
    QTableWidget* grid_ = nullptr;
    QTimer* pageTimer_ = nullptr;
    CloseQuestion* closeQuestion_ = nullptr;
    QAction* followMarks_ = nullptr;
};
