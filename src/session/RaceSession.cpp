#include "session/RaceSession.h"

#include <QCoreApplication>
#include <QTimer>

#include "session/ConnectWindowLink.h"
#include "session/PollSession.h"
#include "session/TimingClient.h"
#include "stream/MessageProcessor.h"

RaceSession::RaceSession(TimingClient& client, const Text& auditKey, QObject* parent)
    : QObject(parent), client_(client)
{
    setObjectName(QStringLiteral("raceSession"));
    state_.AuditKey = auditKey;

    pollTimer_ = new QTimer(this);
    pollTimer_->setObjectName(QStringLiteral("pollTimer"));
    pollTimer_->setInterval(PollIntervalMs);
    poll_ = new PollSession(
        client_, lastSequence_, [this](const Text& line) { emit lineReceived(QString::fromStdU16String(line)); },
        [this](const SplitReplyType& reply) { applyReply(reply); }, this);

    connect(pollTimer_, &QTimer::timeout, this, &RaceSession::onPollTimer);
    connect(poll_, &PollSession::finished, this, &RaceSession::onPollFinished);
    connect(poll_, &PollSession::failed, this, &RaceSession::onPollFailed);
    connect(&client_, &TimingClient::connected, this, &RaceSession::onConnected);
    connect(&client_, &TimingClient::disconnected, this, &RaceSession::onDisconnected);
    connect(&client_, &TimingClient::connectFailed, this, &RaceSession::onConnectFailed);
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
}

void RaceSession::applyReply(const SplitReplyType& reply)
{
    // What the receivers of these signals raise ends the poll like an error
    // of the message processor.
    const ReplyEffects effects = ProcessReply(reply, state_);
    if (effects.captionChanged)
        emit captionChanged(QString::fromStdU16String(ConnectedCaption(addressText().toStdU16String())));
    if (effects.courseChanged)
        emit courseChanged();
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
    emit reconnectStarted();
    if (!client_.isIdle())
        client_.disconnectFromHost();
    // The database is emptied on connecting, so the catch-up starts from
    // the beginning again.
    lastSequence_ = 0;
    try {
        client_.connectToHost();
    } catch (...) {
        failReconnect(std::current_exception());
    }
}

void RaceSession::closeConnection()
{
    client_.disconnectFromHost();
}

void RaceSession::onConnected()
{
    emit lineReceived(QStringLiteral("connected"));
    if (connectWindow_)
        connectWindow_->setStatusText(QStringLiteral("Connected, requesting data..."));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    ResetRaceData(state_.RaceData());
    firstPoll_ = true;
    poll();
}

void RaceSession::onDisconnected()
{
    emit lineReceived(QStringLiteral("disconnected"));
    pollTimer_->stop();
    poll_->cancel();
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
    pollTimer_->start();
    if (!firstPoll_)
        return;
    firstPoll_ = false;
    // The catch-up is history, not news.
    announcer_.Rebaseline(state_);
    emit caughtUp();
    if (reconnecting_) {
        reconnecting_ = false;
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
    emit connectionLost(error, lostAt);
}

void RaceSession::failReconnect(std::exception_ptr error)
{
    const QTime lostAt = QTime::currentTime();
    reconnecting_ = false;
    emit reconnectFailed(error, lostAt);
}

QString RaceSession::addressText() const
{
    if (connectWindow_)
        return connectWindow_->addressText();
    return client_.host();
}
