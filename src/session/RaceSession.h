#pragma once
// One connection's life with the timing program, and the race it brings:
// the race state and LastSequence, the poll and its timer, the announcer,
// the first poll's catch-up and the way back after the connection was lost.
// The application creates it before any window, so it outlives them all;
// windows subscribe to its signals and read its state.
//
// Errors are not shown here: a failed poll is handed on in connectionLost()
// or reconnectFailed(), or to the connect window while it is still in charge.

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTime>
#include <cstdint>
#include <exception>
#include <memory>

#include "display/Announcer.h"
#include "display/LinkStatus.h"
#include "race/RaceDatabase.h"
#include "stream/Reply.h"

class QTimer;
class ConnectWindowLink;
class PollSession;
class TimingClient;

class RaceSession : public QObject {
    Q_OBJECT
public:
    // The next poll starts this long after one has ended.
    static constexpr int PollIntervalMs = 500;
    // A reply awaited this long raises the no-answer sign.
    static constexpr int DefaultStaleThresholdMs = 5000;
    // With automatic reconnect on, a connection silent this many thresholds
    // (30 s by default) is given up as lost and tried again.
    static constexpr int SilentThresholds = 6;
    // Automatic reconnects wait 1, 2, 4, ... 30 s (and a little more).
    static constexpr int DefaultFirstRetryMs = 1000;
    static constexpr int DefaultMaxRetryMs = 30000;

    // auditKey is the one the timing program scrambles audit lines with.
    RaceSession(TimingClient& client, const Text& auditKey, QObject* parent = nullptr);
    ~RaceSession() override;

    // The window whose connect button opens the connection: its address text
    // names the program in the caption, it shows the progress of the first
    // poll and is hidden once that is done. Null: nobody (the client's host
    // is the address then).
    void setConnectWindow(ConnectWindowLink* connectWindow);

    RaceState& state() { return state_; }
    const RaceState& state() const { return state_; }
    // The race the reply being applied goes into: a Reconnect's catch-up
    // fills a race of its own, which replaces state() once it is done.
    const RaceState& applyingState() const { return pending_ ? *pending_ : state_; }
    bool isReplacing() const { return pending_ != nullptr; }
    const Announcer& announcer() const { return announcer_; }
    int64_t lastSequence() const { return lastSequence_; }
    // A poll has been sent and not ended yet.
    bool isPolling() const;
    // The first poll of a connection is under way.
    bool isCatchingUp() const { return firstPoll_; }
    // A Reconnect was asked for and has not caught up or failed yet.
    bool isReconnecting() const { return reconnecting_; }
    // What the windows say about the connection now.
    const LinkStatus& linkStatus() const { return linkStatus_; }

    // One poll now; its normal end starts the poll timer, an error leaves it off.
    void poll();
    // One reply as the poll applies it: the message processor, then what it changed.
    void applyReply(const SplitReplyType& reply);
    // Connects again after the connection was lost, and catches up from the
    // beginning as a first connection does. Nothing while one is under way.
    void reconnect();
    // Closes the connection for good: polling ends, a waiting retry is
    // called off and a Reconnect's catch-up under way is dropped.
    void closeConnection();
    // A recording takes the race's place: the connection is closed as
    // closeConnection does, and the link reads Recording, which no retry
    // follows, until a Reconnect has caught up and replaced the race.
    void showRecording();

    // How long a reply may be awaited before the windows say there is no answer.
    void setStaleThresholdMs(int ms);
    // After a lost connection or a failed Reconnect, connect again by itself
    // with a growing wait. Off: the connection stays lost until Reconnect.
    void setAutoReconnect(bool on);
    bool autoReconnect() const { return autoReconnect_; }
    // The wait before the first automatic attempt and the longest wait.
    void setRetryDelays(int firstMs, int maxMs);
    // The wait before the given automatic attempt (from 1), before jitter:
    // firstMs doubled for each attempt after the first, at most maxMs.
    static int retryDelayMs(int attempt, int firstMs, int maxMs);

signals:
    // A line of the raw data log: "connected", each reply line, "disconnected".
    void lineReceived(const QString& line);
    // The timing program named itself: the main window's new caption.
    void captionChanged(const QString& caption);
    // A course message was applied to applyingState(): the board is rebuilt.
    void courseChanged();
    // After each reply applied once caught up, when the announcer has taken
    // it in. The catch-up's replies are history: they end in caughtUp().
    void replyApplied();
    // The first poll of a connection is done and the announcer took the race
    // as it stands.
    void caughtUp();
    // A poll after the catch-up has ended, every reply it brought applied:
    // what they changed belongs together.
    void pollEnded();
    // After caughtUp(), for the first connection: the connect window is
    // hidden for good and the main window takes over.
    void handedOver();
    // After caughtUp(), when the connection was a Reconnect.
    void reconnected();
    // A Reconnect is under way; another is not taken until it ends.
    void reconnectStarted();
    // A poll failed and polling has stopped for good. at is when it failed.
    void connectionLost(std::exception_ptr error, QTime at);
    // A Reconnect could not connect or its catch-up failed.
    void reconnectFailed(std::exception_ptr error, QTime at);
    // linkStatus() changed.
    void linkStatusChanged(const LinkStatus& status);
    // A value of a reply could not be stored and was left out; the rest of
    // the race was applied and polling goes on. Only the first of a
    // connection, so one bad value that keeps coming shows one box.
    void valueRejected(std::exception_ptr error);

private:
    void onConnected();
    void onDisconnected();
    void onConnectFailed(std::exception_ptr error);
    void onPollTimer();
    void onPollFinished();
    void onPollFailed(std::exception_ptr error);
    void failReconnect(std::exception_ptr error);
    QString addressText() const;

    // The connection's health.
    void noteHeard();
    void onStale();
    void onLinkTick();
    void giveUpSilentConnection();
    void loseLink(const QTime& at, std::exception_ptr error);
    void scheduleRetry();
    void setLinkStatus(const LinkStatus& status);
    void clearNoAnswer();

    TimingClient& client_;
    RaceState state_;
    int64_t lastSequence_ = 0;
    Announcer announcer_;
    ConnectWindowLink* connectWindow_ = nullptr;
    bool firstPoll_ = false;
    bool reconnecting_ = false;
    bool valueRejected_ = false;
    // state_ is a recording's race, not the last one received live.
    bool recordingShown_ = false;
    LinkStatus linkStatus_;
    QTimer* pollTimer_ = nullptr;
    PollSession* poll_ = nullptr;

    // A Reconnect catches up into this; only its completed catch-up
    // replaces state_, so the windows show the last data until then.
    std::unique_ptr<RaceState> pending_;
    int64_t keptSequence_ = 0;
    QTimer* staleTimer_ = nullptr; // runs while a reply is awaited
    QTimer* linkTick_ = nullptr;   // the age and the countdown
    QTimer* retryTimer_ = nullptr;
    QElapsedTimer heardClock_;
    QElapsedTimer retryClock_;
    int retryInMs_ = 0;
    int staleThresholdMs_ = DefaultStaleThresholdMs;
    bool autoReconnect_ = false;
    int firstRetryMs_ = DefaultFirstRetryMs;
    int maxRetryMs_ = DefaultMaxRetryMs;
    int attempt_ = 0; // the reconnect attempt that runs or comes next
    QTime lostAt_;
    QString lostReason_;
};
