#pragma once
// The Timing tab: the board grid with the DNF panel over it. The board is
// redrawn after every "SCourse" message and laid out again whenever the page
// changes size, the connection banner coming or going included.

#include <QWidget>
#include <memory>

class CourseClock;
class FollowList;
class QLabel;
class QTableWidget;
class MessageBoxes;
class RaceState;
class TimingBoardView;

class TimingPage : public QWidget {
    Q_OBJECT
public:
    // Errors of its own handlers are shown over its window.
    TimingPage(const RaceState& state, MessageBoxes& boxes, QWidget* parent = nullptr);
    ~TimingPage() override;

    QTableWidget& board() const { return *board_; }
    QLabel& dnfPanel() const { return *dnfPanel_; }

    // One column as wide as the page less 10 pixels, and "not started".
    void showInitialState();
    // The board from the race as it stands.
    void updateBoard();
    // A board out of sight may wait: it is rebuilt when it shows.
    void markOutOfDate() { outOfDate_ = true; }
    bool isOutOfDate() const { return outOfDate_; }
    // Column widths, row height, font size and DNF panel position for the page's size.
    void relayout();
    void setHighContrast(bool on);
    // Followed competitors stand out on the board; nullptr for nobody.
    void setFollow(const FollowList* follow);
    // The running time on the On Course lines; clock nullptr for none.
    void showRunningTimes(const CourseClock* clock, qint64 localMicros);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void onBoardSelectionChanged();

    const RaceState& state_;
    MessageBoxes& boxes_;
    QTableWidget* board_ = nullptr;
    QLabel* dnfPanel_ = nullptr;
    std::unique_ptr<TimingBoardView> view_;
    bool outOfDate_ = false;
};
