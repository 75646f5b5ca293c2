#pragma once
// The speaker's window at the finish, in large type: the last finisher with
// rank and gap (red behind, green ahead), the split times of everyone on
// course, the time to beat and a ticker of the latest events. Reads the
// announcer and the race state it is given; the main window calls Refresh
// after each applied reply.

#include <QWidget>
#include <cstdint>

class QGroupBox;
class QLabel;
class QListWidget;
class QTableWidget;
class Announcer;
class RaceState;

class AnnouncerWindow : public QWidget {
    Q_OBJECT
public:
    AnnouncerWindow(const Announcer& announcer, const RaceState& state, QWidget* parent = nullptr);

    void Refresh();

    QGroupBox* FinisherBox = nullptr;
    QLabel* FinisherName = nullptr; // bib and name
    QLabel* FinisherTeam = nullptr;
    QLabel* RunResult = nullptr;    // run, time, rank
    QLabel* RunGap = nullptr;
    QLabel* CombinedResult = nullptr;
    QLabel* CombinedGap = nullptr;
    QGroupBox* OnCourseBox = nullptr;
    QTableWidget* OnCourseGrid = nullptr; // bib, name, split, time, rank, gap
    QGroupBox* LeaderBox = nullptr;
    QLabel* TimeToBeat = nullptr;
    QLabel* CombinedToBeat = nullptr;
    QGroupBox* TickerBox = nullptr;
    QListWidget* TickerList = nullptr;

    // Red for a gap behind, green ahead, the text colour for none.
    static QColor GapColour(int32_t ms, const QColor& neutral);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ApplyTypeSizes();

    const Announcer& announcer_;
    const RaceState& state_;
};
