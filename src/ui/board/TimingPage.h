#pragma once
// The Timing tab: the board grid with the DNF panel over it. It shows each
// board the race views build, in high contrast while the setting says so, and
// is laid out again whenever the page changes size, the connection banner
// coming or going included.

#include <QWidget>

class QLabel;
class QTableWidget;
class MessageBoxes;
class RaceViews;
class TimingBoardView;

class TimingPage : public QWidget {
    Q_OBJECT
public:
    // Errors of its own handlers are shown over its window.
    TimingPage(RaceViews& views, MessageBoxes& boxes, QWidget* parent = nullptr);
    ~TimingPage() override;

    QTableWidget& board() const { return *board_; }
    QLabel& dnfPanel() const { return *dnfPanel_; }

    // One column as wide as the page less 10 pixels, and "not started",
    // until the board has its shape.
    void showInitialState();
    // Column widths, row height, font size and DNF panel position for the page's size.
    void relayout();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onBoardSelectionChanged();
    void setHighContrast(bool on);

    MessageBoxes& boxes_;
    QTableWidget* board_ = nullptr;
    QLabel* dnfPanel_ = nullptr;
    TimingBoardView* view_ = nullptr;
};
