#include "session/RaceSession.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTimer>
#include <algorithm>

#include "base/Errors.h"
#include "display/LinkStatusText.h"
#include "session/ConnectWindowLink.h"
#include "session/PollSession.h"
#include "session/TimingClient.h"
#include "display/WindowCaption.h"
#include "stream/MessageProcessor.h"

namespace {
// A Reconnect whose catch-up went silent past the threshold.
class NoAnswerError : public GlidepaneError {
public:
    NoAnswerError() : GlidepaneError("No answer from the timing program.") {}
};

const QString RequestingData = QStringLiteral("Connected, requesting data...");

TimeOfDay ToTimeOfDay(const QTime& time)
{
    return TimeOfDay{time.hour(), time.minute(), time.second()};
}

QString ErrorMessage(std::exception_ptr error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception& caught) {
        return QString::fromUtf8(caught.what());
    } catch (...) {
    }
    return QString();
}

// The time of day of the last line heard: taken from the clock only when
// asked, since every reading of the time of day costs a system call.
QTime HeardAt(const QElapsedTimer& sinceHeard)
{
    constexpr qint64 Day = 24 * 3600 * 1000;
    return QTime::currentTime().addMSecs(-static_cast<int>(sinceHeard.elapsed() % Day));
}

// Whole seconds left, never 0 while the wait is on.
int SecondsLeft(qint64 ms)
{
    return static_cast<int>(std::max<qint64>(1, (ms + 500) / 1000));
}
} // namespace

RaceSession::RaceSession(TimingClient& client, const Text& auditKey, QObject* parent)
    : QObject(parent), client_(client)
{
    setObjectName(QStringLiteral("raceSession"));
    state_.AuditKey = auditKey;

    pollTimer_ = new QTimer(this);
    pollTimer_->setObjectName(QStringLiteral("pollTimer"));
    pollTimer_->setInterval(PollIntervalMs);
    poll_ = new PollSession(
        client_, lastSequence_,
        [this](const Text& line) {
            emit lineReceived(QString::fromStdU16String(line));
            noteHeard();
        },
        [this](const SplitReplyType& reply) { applyReply(reply); }, this);
    staleTimer_ = new QTimer(this);
    staleTimer_->setObjectName(QStringLiteral("staleTimer"));
    staleTimer_->setSingleShot(true);
    staleTimer_->setInterval(staleThresholdMs_);
    linkTick_ = new QTimer(this);
    linkTick_->setObjectName(QStringLiteral("linkTick"));
    linkTick_->setTimerType(Qt::PreciseTimer);
    // Often enough that every second of the age and the countdown is shown.
    linkTick_->setInterval(250);
    retryTimer_ = new QTimer(this);
    retryTimer_->setObjectName(QStringLiteral("retryTimer"));
    retryTimer_->setSingleShot(true);
    retryTimer_->setTimerType(Qt::PreciseTimer);

    connect(pollTimer_, &QTimer::timeout, this, &RaceSession::onPollTimer);
    connect(poll_, &PollSession::finished, this, &RaceSession::onPollFinished);
    connect(poll_, &PollSession::failed, this, &RaceSession::onPollFailed);
    connect(&client_, &TimingClient::connected, this, &RaceSession::onConnected);
    connect(&client_, &TimingClient::disconnected, this, &RaceSession::onDisconnected);
    connect(&client_, &TimingClient::connectFailed, this, &RaceSession::onConnectFailed);
    connect(staleTimer_, &QTimer::timeout, this, &RaceSession::onStale);
    connect(linkTick_, &QTimer::timeout, this, &RaceSession::onLinkTick);
    connect(retryTimer_, &QTimer::timeout, this, [this] {
        linkTick_->stop();
        reconnect();
    });
}

RaceSession::~RaceSession() = default;

void RaceSession::setConnectWindow(ConnectWindowLink* connectWindow)
{
    connectWindow_ = connectWindow;
}

bool RaceSession::isPolling() const
{
    return poll_->isRunning();
}

void RaceSession::poll()
{
    pollTimer_->stop();
    poll_->start();
    if (poll_->isRunning() && !staleTimer_->isActive())
        staleTimer_->start();
}

void RaceSession::applyReply(const SplitReplyType& reply)
{
    // What the receivers of these signals raise ends the poll like an error
    // of the message processor.
    // A Reconnect's catch-up goes into the race it will replace the shown one with.
    const ReplyEffects effects = ProcessReply(reply, pending_ ? *pending_ : state_);
    if (effects.captionChanged)
        emit captionChanged(QString::fromStdU16String(ConnectedCaption(
            addressText().toStdU16String(), QCoreApplication::translate("Caption", ConnectedToEnglish).toStdU16String())));
    if (effects.courseChanged)
        emit courseChanged();
    if (effects.rejected && !valueRejected_) {
        valueRejected_ = true;
        emit valueRejected(effects.rejected);
    }
    // The first poll's catch-up is taken in one go once it is done.
    if (firstPoll_)
        return;
    const QTime now = QTime::currentTime();
    announcer_.Observe(state_, TimeOfDay{now.hour(), now.minute(), now.second()});
    emit replyApplied();
}

void RaceSession::reconnect()
{
    if (reconnecting_)
        return;
    reconnecting_ = true;
    retryTimer_->stop();
    linkTick_->stop();
    if (attempt_ < 1)
        attempt_ = 1;
    if (linkStatus_.State != LinkState::Lost && linkStatus_.State != LinkState::Reconnecting) {
        // Given up on a connection that was not lost (a silent one, say), or
        // none at all while a recording was shown.
        lostAt_ = linkStatus_.State == LinkState::NoAnswer ? HeardAt(heardClock_) : QTime::currentTime();
        lostReason_ = linkStatus_.State == LinkState::NoAnswer ? ErrorMessage(std::make_exception_ptr(NoAnswerError()))
                                                              : QString();
    }
    // Over a recording's race the sign stays Recording: "the last data
    // received" would pass another day's race off as this one's.
    if (!recordingShown_) {
        LinkStatus status;
        status.State = LinkState::Reconnecting;
        status.Since = ToTimeOfDay(lostAt_);
        status.Attempt = attempt_;
        status.Reason = lostReason_.toStdU16String();
        setLinkStatus(status);
    }
    emit reconnectStarted();
    if (!client_.isIdle())
        client_.disconnectFromHost();
    // The catch-up starts from the beginning again, into a race of its own.
    pending_ = std::make_unique<RaceState>();
    pending_->AuditKey = state_.AuditKey;
    keptSequence_ = lastSequence_;
    lastSequence_ = 0;
    try {
        client_.connectToHost();
    } catch (...) {
        failReconnect(std::current_exception());
    }
}

void RaceSession::closeConnection()
{
    // Given up on purpose (a recording takes over, the program ends): no
    // retry may bring the connection back, and a catch-up under way is dropped.
    retryTimer_->stop();
    linkTick_->stop();
    if (pending_) {
        pending_.reset();
        lastSequence_ = keptSequence_;
    }
    reconnecting_ = false;
    client_.disconnectFromHost();
}

void RaceSession::showRecording()
{
    closeConnection();
    attempt_ = 0;
    recordingShown_ = true;
    LinkStatus status;
    status.State = LinkState::Recording;
    setLinkStatus(status);
}

void RaceSession::onConnected()
{
    emit lineReceived(QStringLiteral("connected"));
    heardClock_.start();
    valueRejected_ = false;
    if (connectWindow_)
        connectWindow_->setStatusText(RequestingData);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    ResetRaceData(pending_ ? pending_->RaceData() : state_.RaceData());
    firstPoll_ = true;
    poll();
}

void RaceSession::onDisconnected()
{
    emit lineReceived(QStringLiteral("disconnected"));
    pollTimer_->stop();
    poll_->cancel();
    staleTimer_->stop();
    firstPoll_ = false;
    clearNoAnswer();
    if (connectWindow_)
        connectWindow_->setConnectionSilent(false);
}

void RaceSession::onConnectFailed(std::exception_ptr error)
{
    // The connect window, hidden for good by now, shows no box: the main window does.
    if (reconnecting_)
        failReconnect(error);
}

void RaceSession::onPollTimer()
{
    poll();
}

void RaceSession::onPollFinished()
{
    staleTimer_->stop();
    pollTimer_->start();
    if (!firstPoll_) {
        emit pollEnded();
        return;
    }
    firstPoll_ = false;
    const bool replacing = pending_ != nullptr;
    if (replacing) {
        // Every window reads the new race from here on, all at once.
        state_ = std::move(*pending_);
        pending_.reset();
        recordingShown_ = false;
    }
    // The catch-up is history, not news.
    announcer_.Rebaseline(state_);
    emit caughtUp();
    if (reconnecting_) {
        reconnecting_ = false;
        attempt_ = 0;
        setLinkStatus(LinkStatus());
        emit reconnected();
        return;
    }
    if (connectWindow_)
        connectWindow_->hideConnectWindow();
    emit handedOver();
}

void RaceSession::onPollFailed(std::exception_ptr error)
{
    // The banner tells when the connection was lost, not when the box was closed.
    const QTime lostAt = QTime::currentTime();
    staleTimer_->stop();
    if (firstPoll_ && reconnecting_) {
        firstPoll_ = false;
        client_.disconnectFromHost();
        failReconnect(error);
        return;
    }
    if (firstPoll_) {
        // The session never started: the connection closes again and the
        // connect window reports why.
        firstPoll_ = false;
        client_.disconnectFromHost();
        if (connectWindow_) {
            connectWindow_->showConnectError(error);
            return;
        }
    }
    attempt_ = 1;
    // The sign first: every window shows it before a box comes up.
    loseLink(lostAt, error);
    emit connectionLost(error, lostAt);
}

void RaceSession::failReconnect(std::exception_ptr error)
{
    const QTime failedAt = QTime::currentTime();
    reconnecting_ = false;
    // What is shown stays: the catch-up's race is dropped.
    if (pending_) {
        pending_.reset();
        lastSequence_ = keptSequence_;
    }
    if (recordingShown_) {
        // The recording is still what is shown, and it stays so: no retry
        // follows until the next Reconnect.
        attempt_ = 0;
        emit reconnectFailed(error, failedAt);
        return;
    }
    ++attempt_;
    // The sign keeps the time the data stopped, with the newest reason.
    loseLink(lostAt_.isValid() ? lostAt_ : failedAt, error);
    emit reconnectFailed(error, failedAt);
}

void RaceSession::setStaleThresholdMs(int ms)
{
    staleThresholdMs_ = std::max(1, ms);
    staleTimer_->setInterval(staleThresholdMs_);
}

void RaceSession::setAutoReconnect(bool on)
{
    autoReconnect_ = on;
    if (!on && retryTimer_->isActive()) {
        retryTimer_->stop();
        linkTick_->stop();
        LinkStatus status = linkStatus_;
        status.State = LinkState::Lost;
        status.Attempt = 0;
        status.SecondsToRetry = 0;
        setLinkStatus(status);
    } else if (on && linkStatus_.State == LinkState::Lost) {
        scheduleRetry();
    }
}

void RaceSession::setRetryDelays(int firstMs, int maxMs)
{
    firstRetryMs_ = std::max(1, firstMs);
    maxRetryMs_ = std::max(firstRetryMs_, maxMs);
}

int RaceSession::retryDelayMs(int attempt, int firstMs, int maxMs)
{
    int delay = firstMs;
    for (int i = 1; i < attempt && delay < maxMs; ++i)
        delay = delay > maxMs / 2 ? maxMs : delay * 2;
    return std::min(delay, maxMs);
}

void RaceSession::noteHeard()
{
    heardClock_.start();
    if (poll_->isRunning())
        staleTimer_->start();
    if (linkStatus_.State != LinkState::NoAnswer)
        return;
    clearNoAnswer();
    if (firstPoll_ && !reconnecting_ && connectWindow_) {
        connectWindow_->setConnectionSilent(false);
        connectWindow_->setStatusText(RequestingData);
    }
}

void RaceSession::onStale()
{
    if (!poll_->isRunning())
        return;
    if (firstPoll_ && reconnecting_) {
        // A Reconnect that hears nothing has failed: the next attempt may do better.
        client_.disconnectFromHost();
        failReconnect(std::make_exception_ptr(NoAnswerError()));
        return;
    }
    // The poll waits on; the windows say how old their data is.
    LinkStatus status;
    status.State = LinkState::NoAnswer;
    status.Since = ToTimeOfDay(HeardAt(heardClock_));
    status.AgeSeconds = static_cast<int>(heardClock_.elapsed() / 1000);
    setLinkStatus(status);
    linkTick_->start();
    if (firstPoll_ && connectWindow_) {
        const LinkTexts shown = TranslateLinkTexts([](const char* context, const char* english) {
            return QCoreApplication::translate(context, english).toStdU16String();
        });
        connectWindow_->setStatusText(QString::fromStdU16String(NoAnswerText(status.Since, shown)));
        connectWindow_->setConnectionSilent(true);
    }
}

void RaceSession::onLinkTick()
{
    LinkStatus status = linkStatus_;
    if (status.State == LinkState::NoAnswer && autoReconnect_ && !firstPoll_ && poll_->isRunning()
        && heardClock_.elapsed() >= qint64{SilentThresholds} * staleThresholdMs_) {
        giveUpSilentConnection();
        return;
    }
    if (status.State == LinkState::NoAnswer) {
        status.AgeSeconds = static_cast<int>(heardClock_.elapsed() / 1000);
    } else if (status.State == LinkState::Reconnecting && retryTimer_->isActive()) {
        status.SecondsToRetry = SecondsLeft(retryInMs_ - retryClock_.elapsed());
    } else {
        linkTick_->stop();
        return;
    }
    setLinkStatus(status);
}

void RaceSession::giveUpSilentConnection()
{
    // A peer that stalls, even in the middle of a line, never ends the
    // connection itself: it is closed here and tried again like a lost one.
    const QTime lostAt = HeardAt(heardClock_);
    const std::exception_ptr error = std::make_exception_ptr(NoAnswerError());
    attempt_ = 1;
    // The signs first, so closing finds no no-answer sign to clear.
    loseLink(lostAt, error);
    client_.disconnectFromHost();
    emit connectionLost(error, lostAt);
}

void RaceSession::loseLink(const QTime& at, std::exception_ptr error)
{
    lostAt_ = at;
    lostReason_ = ErrorMessage(error);
    if (autoReconnect_) {
        scheduleRetry();
        return;
    }
    linkTick_->stop();
    LinkStatus status;
    status.State = LinkState::Lost;
    status.Since = ToTimeOfDay(lostAt_);
    status.Reason = lostReason_.toStdU16String();
    setLinkStatus(status);
}

void RaceSession::scheduleRetry()
{
    if (attempt_ < 1)
        attempt_ = 1;
    const int base = retryDelayMs(attempt_, firstRetryMs_, maxRetryMs_);
    // A little jitter, so viewers that lost one timing program together do
    // not all come back in the same instant.
    retryInMs_ = base + static_cast<int>(QRandomGenerator::global()->bounded(base / 10 + 1));
    retryClock_.start();
    retryTimer_->start(retryInMs_);
    LinkStatus status;
    status.State = LinkState::Reconnecting;
    status.Since = ToTimeOfDay(lostAt_);
    status.Attempt = attempt_;
    status.SecondsToRetry = SecondsLeft(retryInMs_);
    status.Reason = lostReason_.toStdU16String();
    setLinkStatus(status);
    linkTick_->start();
}

void RaceSession::setLinkStatus(const LinkStatus& status)
{
    if (status == linkStatus_)
        return;
    linkStatus_ = status;
    emit linkStatusChanged(linkStatus_);
}

void RaceSession::clearNoAnswer()
{
    if (linkStatus_.State != LinkState::NoAnswer)
        return;
    linkTick_->stop();
    setLinkStatus(LinkStatus());
}

QString RaceSession::addressText() const
{
    if (connectWindow_)
        return connectWindow_->addressText();
    return client_.host();
}
