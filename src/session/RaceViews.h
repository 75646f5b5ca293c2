#pragma once
// What every window and every publisher shows of the race, computed once:
// the Timing board (rebuilt at each course message, as the race stood
// then), the announcer's screen, the course clock behind the running times,
// and the follow list. It computes and emits; it never calls a window. Each
// page and window connects to it in its own constructor and draws what it
// reads here.
//
// The signals come at most once per event-loop turn, and during a catch-up
// at most every CatchUpRebuildMs: nobody reads a board that fast, and every
// redraw costs the catch-up its time. The board itself is rebuilt at every
// course message whatever the pace, so what is shown is always a board the
// race really had.

#include <QElapsedTimer>
#include <QObject>
#include <exception>
#include <functional>

#include "display/Announcer.h"
#include "display/CourseBoard.h"
#include "display/CourseClock.h"

class QTimer;
class FollowKeeper;
class RaceSession;
class RaceState;
class Settings;

class RaceViews : public QObject {
    Q_OBJECT
public:
    static constexpr int CatchUpRebuildMs = 100;
    // How often a running time on the boards moves on.
    static constexpr int RunningTimeTickMs = 100;

    RaceViews(RaceSession& session, Settings& settings, QObject* parent = nullptr);
    ~RaceViews() override;

    RaceSession& session() const { return session_; }
    const RaceState& state() const;
    Settings& settings() const { return settings_; }
    FollowKeeper& follow() const { return *follow_; }

    const CourseBoard& board() const { return board_; }
    const AnnouncerScreen& announcerScreen() const { return announcerScreen_; }
    const CourseClock& courseClock() const { return courseClock_; }
    // The clock behind every running time while the data are live; nullptr
    // once the link is not (no answer for the stale threshold, lost, a
    // recording): a running time never counts on past the data shown.
    const CourseClock* runningClock() const;
    // The clock for the running times on the boards' On Course lines while
    // the setting asks for them and the data are live; nullptr otherwise.
    const CourseClock* boardClock() const;
    // Rebuilds of the board since the start: one per course message.
    int boardComputations() const { return boardComputations_; }

    // During a catch-up a window out of sight may skip a change and draw
    // the board when it shows.
    bool mayWaitWhileHidden() const;
    // What counts as a catch-up for that (tests); the session's first poll by default.
    void setCatchUpRule(std::function<bool()> catchingUp) { catchingUp_ = std::move(catchingUp); }
    // What is due goes out now, not at the turn's end.
    void flush();

signals:
    void boardChanged();
    void announcerChanged();
    // Every RunningTimeTickMs while the boards show running times, and when
    // that setting changes.
    void runningTimesTick();
    // Drawing what was emitted failed; once until it succeeds again.
    void failed(std::exception_ptr error);

private:
    void onCourseChanged();
    void onReplyApplied();
    void onCaughtUp();
    void onReconnectStarted();
    void onRunningTimeSetting(bool on);
    void schedule(bool throttled);
    void emitDue();

    RaceSession& session_;
    Settings& settings_;
    FollowKeeper* follow_ = nullptr;
    CourseBoard board_;
    // A Reconnect's catch-up builds the board of the race that replaces the
    // one shown; it is shown with that race.
    CourseBoard replacingBoard_;
    AnnouncerScreen announcerScreen_;
    CourseClock courseClock_;
    int boardComputations_ = 0;
    std::function<bool()> catchingUp_;

    QTimer* emitTimer_ = nullptr;
    QTimer* runningTimer_ = nullptr;
    QElapsedTimer sinceEmit_;
    bool boardDue_ = false;
    bool announcerDue_ = false;
    bool failing_ = false;
};
