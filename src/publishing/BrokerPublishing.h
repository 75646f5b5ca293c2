#pragma once
// Publish to a broker: the snapshots of the publish throttle, split by
// gender into numbered versions, made here on the GUI thread and handed to
// the publisher's thread as finished texts. The broker's state
// comes back here as a signal on the GUI thread.

#include <QObject>
#include <QString>
#include <memory>
#include <thread>
#include <vector>

#include "broker/BrokerPublisher.h"
#include "display/LinkStatus.h"
#include "publishing/PublishThrottle.h"

class BrokerFeeds;
class RaceSession;

class BrokerPublishing : public QObject, public SnapshotTarget {
    Q_OBJECT
public:
    // The shortest time between two versions.
    static constexpr int PushIntervalMs = PublishThrottle::PushIntervalMs;

    explicit BrokerPublishing(PublishThrottle& throttle, QObject* parent = nullptr);
    ~BrokerPublishing() override;

    // Starts publishing to address (stopping what ran before). An empty
    // prefix is the default for the race's name; before the first race has
    // come in (at program start) publishing waits for it, so viewers find
    // the race under its own name.
    void start(BrokerAddress address, const BrokerLimits& limits = {});
    // Leaves "lost" as the status and disconnects, on a thread of its own:
    // a broker that does not answer never holds up the windows (the next
    // start, and the end of the program, wait for it).
    void stop();
    bool isRunning() const { return publisher_ != nullptr || waiting_; }
    // The prefix published under while running.
    QString prefix() const { return QString::fromStdString(prefix_); }
    BrokerStatus status() const { return status_; }
    // "Broker: connected to HOST", "Broker: connecting...", "Broker: not
    // reachable (REASON); trying again in N s"; empty while stopped.
    QString statusText() const;
    static QString statusText(const BrokerStatus& status);
    BrokerPublisher::Counters counters() const;

    // "glidepane/<slug>" for the session's race as it stands.
    QString defaultPrefix() const;

    // Makes a version now when anything changed (tests; the throttle does it otherwise).
    void publishNow();

    bool wantsSnapshots() const override { return publisher_ != nullptr; }
    void publishSnapshot(const nlohmann::json& snapshot, const TimeOfDay& now) override;

signals:
    void statusChanged(const BrokerStatus& status);
    void runningChanged(bool running);

private:
    void onLinkStatusChanged(const LinkStatus& status);
    void onPublisherStatus(const BrokerStatus& status);
    void onCaughtUp();
    void startPublisher(BrokerAddress address, const BrokerLimits& limits);

    PublishThrottle& throttle_;
    RaceSession& session_;
    std::unique_ptr<BrokerFeeds> feeds_;
    std::unique_ptr<BrokerPublisher> publisher_;
    std::string prefix_;
    BrokerStatus status_{BrokerState::Stopped, {}, {}, 0};
    LinkStatus link_;
    // Which publisher the reports are from: a late one from a publisher
    // already stopped is dropped.
    int generation_ = 0;
    std::vector<std::thread> stoppers_;
    // Started with the default prefix before any race came in.
    bool waiting_ = false;
    BrokerAddress waitingAddress_;
    BrokerLimits waitingLimits_;
};
