#include "session/RaceViews.h"

#include <QTime>
#include <QTimer>
#include <algorithm>

#include "platform/Settings.h"
#include "session/FollowKeeper.h"
#include "session/RaceSession.h"

namespace {
int64_t LocalMicros()
{
    return QTime::currentTime().msecsSinceStartOfDay() * int64_t{1000};
}
} // namespace

RaceViews::RaceViews(RaceSession& session, Settings& settings, QObject* parent)
    : QObject(parent), session_(session), settings_(settings)
{
    setObjectName(QStringLiteral("raceViews"));
    follow_ = new FollowKeeper(settings_, this);
    emitTimer_ = new QTimer(this);
    emitTimer_->setObjectName(QStringLiteral("viewsEmitTimer"));
    emitTimer_->setSingleShot(true);
    runningTimer_ = new QTimer(this);
    runningTimer_->setObjectName(QStringLiteral("boardRunningTimer"));
    runningTimer_->setInterval(RunningTimeTickMs);
    if (settings_.runningTimeOnBoard())
        runningTimer_->start();

    connect(emitTimer_, &QTimer::timeout, this, &RaceViews::emitDue);
    connect(runningTimer_, &QTimer::timeout, this, &RaceViews::runningTimesTick);
    connect(&settings_, &Settings::runningTimeOnBoardChanged, this, &RaceViews::onRunningTimeSetting);
    // Direct: the board is rebuilt while the race is as the course message left it.
    connect(&session_, &RaceSession::courseChanged, this, &RaceViews::onCourseChanged);
    connect(&session_, &RaceSession::replyApplied, this, &RaceViews::onReplyApplied);
    connect(&session_, &RaceSession::caughtUp, this, &RaceViews::onCaughtUp);
    connect(&session_, &RaceSession::reconnectStarted, this, &RaceViews::onReconnectStarted);
    // The boards' running times go the moment the data are no longer live.
    connect(&session_, &RaceSession::linkStatusChanged, this, &RaceViews::runningTimesTick);
    connect(follow_, &FollowKeeper::changed, this, [this] {
        announcerDue_ = true;
        schedule(false);
    });
}

RaceViews::~RaceViews() = default;

const RaceState& RaceViews::state() const
{
    return session_.state();
}

const CourseClock* RaceViews::runningClock() const
{
    return session_.linkStatus().State == LinkState::Live ? &courseClock_ : nullptr;
}

const CourseClock* RaceViews::boardClock() const
{
    return runningTimer_->isActive() ? runningClock() : nullptr;
}

bool RaceViews::mayWaitWhileHidden() const
{
    return catchingUp_ ? catchingUp_() : session_.isCatchingUp();
}

void RaceViews::onCourseChanged()
{
    ++boardComputations_;
    if (session_.isReplacing()) {
        RebuildCourseBoard(session_.applyingState(), replacingBoard_);
        return;
    }
    RebuildCourseBoard(session_.state(), board_);
    boardDue_ = true;
    schedule(mayWaitWhileHidden());
}

void RaceViews::onReplyApplied()
{
    // The clock needs each arrival as it happens, not when a window draws;
    // a recording's lines arrive at no time of the race.
    if (session_.linkStatus().State == LinkState::Recording)
        courseClock_.Rebaseline(session_.state());
    else
        courseClock_.Observe(session_.state(), LocalMicros());
    announcerDue_ = true;
    schedule(false);
}

void RaceViews::onReconnectStarted()
{
    replacingBoard_ = CourseBoard{};
}

void RaceViews::onCaughtUp()
{
    // A Reconnect's race has just replaced the one shown, and so does its board.
    if (session_.isReconnecting())
        board_ = replacingBoard_;
    // A catch-up's starts and finishes are history, not arrivals.
    courseClock_.Rebaseline(session_.state());
    boardDue_ = true;
    announcerDue_ = true;
    flush();
}

void RaceViews::onRunningTimeSetting(bool on)
{
    if (on)
        runningTimer_->start();
    else
        runningTimer_->stop();
    emit runningTimesTick();
}

void RaceViews::schedule(bool throttled)
{
    if (emitTimer_->isActive())
        return;
    int waitMs = 0;
    if (throttled && sinceEmit_.isValid())
        waitMs = static_cast<int>(std::max<qint64>(0, CatchUpRebuildMs - sinceEmit_.elapsed()));
    emitTimer_->start(waitMs);
}

void RaceViews::flush()
{
    emitTimer_->stop();
    emitDue();
}

void RaceViews::emitDue()
{
    sinceEmit_.start();
    const bool board = std::exchange(boardDue_, false);
    const bool announcer = std::exchange(announcerDue_, false);
    try {
        if (announcer)
            announcerScreen_ = session_.announcer().Compute(session_.state(), &follow_->list());
        if (board)
            emit boardChanged();
        if (announcer)
            emit announcerChanged();
        failing_ = false;
    } catch (...) {
        // Each change would bring the same error back: it is told once,
        // until drawing succeeds again.
        if (!failing_) {
            failing_ = true;
            emit failed(std::current_exception());
        }
    }
}
