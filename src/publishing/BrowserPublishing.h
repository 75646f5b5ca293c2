#pragma once
// Publish to browsers: the snapshots of the publish throttle, as JSON
// versions, served to the venue network by the web server. Versions are made
// here on the GUI thread and handed to the server's threads as finished
// texts; the server never reads the race.

#include <QObject>
#include <QString>
#include <memory>

#include "publish/SnapshotFeed.h"
#include "publishing/PublishThrottle.h"
#include "webserver/EventHub.h"

class PublishServer;

class BrowserPublishing : public QObject, public SnapshotTarget {
    Q_OBJECT
public:
    // The shortest time between two versions.
    static constexpr int PushIntervalMs = PublishThrottle::PushIntervalMs;

    explicit BrowserPublishing(PublishThrottle& throttle, QObject* parent = nullptr);
    ~BrowserPublishing() override;

    // Serves on address:port (port 0: a free one) to at most maxBrowsers.
    // False, with the reason in error, when it cannot listen there.
    bool start(const QString& address, int port, int maxBrowsers, QString& error);
    void stop();
    bool isRunning() const;
    // The port served on, 0 while stopped.
    int port() const;
    // "http://ADDRESS:PORT/" for the address served on.
    QString pageAddress() const;

    // Makes a version now when anything changed (tests; the throttle does it otherwise).
    void publishNow();

    bool wantsSnapshots() const override { return isRunning(); }
    void publishSnapshot(const nlohmann::json& snapshot, const TimeOfDay& now) override;

signals:
    void runningChanged(bool running);

private:
    PublishThrottle& throttle_;
    EventHub hub_;
    SnapshotFeed feed_;
    std::unique_ptr<PublishServer> server_;
    QString address_;
};
