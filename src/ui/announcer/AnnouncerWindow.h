#pragma once
// The speaker's window at the finish, in large type: the last finisher with
// rank and gap (red behind, green ahead), the split times of everyone on
// course, the time to beat and a ticker of the latest events. It shows the
// announcer's screen of the race views whenever they have a new one. The
// connection's sign and corner line tell the speaker when the figures
// stopped being live.

#include <QWidget>
#include <cstdint>

#include <array>
#include <vector>

#include "display/Announcer.h"
#include "display/LinkStatus.h"

class QGroupBox;
class LinkCorner;
class LinkSign;
class QLabel;
class QListWidget;
class QTableWidget;
class QTimer;
class NextStartersBox;
class RaceViews;

class AnnouncerWindow : public QWidget {
    Q_OBJECT
public:
    explicit AnnouncerWindow(RaceViews& views, QWidget* parent = nullptr);

    // The screen as the views hold it. Followed racers get their own lines
    // and stand out in the ticker.
    void refresh();
    // The running time of those on course, ticking while the clock is steady.
    void showRunningTimes();

    // Red for a gap behind, green ahead, the text colour for none.
    static QColor gapColour(int32_t ms, const QColor& neutral);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The largest type, from the window's height down, at which everything
    // shown fits the window; again whenever lines come or go.
    void fitTypeToWindow();
    void applyTypeSizes(int body);
    // Again when the lines of their own or the grid's rows changed in
    // number, or the time to beat or the starters need another width.
    void fitWhenShapeChanged();
    bool contentFits();
    // Followed lines, running lines, grid rows, the time to beat's and the
    // starters' widths.
    using Shape = std::array<int, 5>;
    Shape shape() const;
    // Room for the On Course rows however many lines of their own the
    // followed racers and the running times take above them.
    void keepOnCourseRows();
    void showProjections(const AnnouncerScreen& screen);
    void onAnnouncerChanged();
    void showLinkStatus(const LinkStatus& status);

    RaceViews& views_;

    LinkSign* linkSign_ = nullptr;
    LinkCorner* linkCorner_ = nullptr;
    QGroupBox* finisherBox_ = nullptr;
    QLabel* finisherName_ = nullptr; // bib and name
    QLabel* finisherTeam_ = nullptr;
    QLabel* runResult_ = nullptr; // run, time, rank
    QLabel* runGap_ = nullptr;
    QLabel* combinedResult_ = nullptr;
    QLabel* combinedGap_ = nullptr;
    QLabel* newLeader_ = nullptr;       // the finish took the lead
    QLabel* finisherContext_ = nullptr; // year, club, team, points, first run
    NextStartersBox* startBox_ = nullptr;
    QGroupBox* leaderBox_ = nullptr;
    QLabel* timeToBeat_ = nullptr;
    QLabel* combinedToBeat_ = nullptr;
    QGroupBox* onCourseBox_ = nullptr;
    QTableWidget* onCourseGrid_ = nullptr; // bib, name, split, time, rank, gap
    QGroupBox* tickerBox_ = nullptr;
    QListWidget* tickerList_ = nullptr;
    QLabel* followedOnCourse_ = nullptr;
    QLabel* runningTimes_ = nullptr;
    QTimer* runningTimer_ = nullptr;
    std::vector<AnnouncerOnCourse> onCourse_; // as the last refresh found them
    Shape fittedShape_{}; // what the type was fitted to
    AnnouncerWords words_; // in the language chosen at start-up
    ProjectionWords projectionWords_;
};
