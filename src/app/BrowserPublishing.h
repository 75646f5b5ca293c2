#pragma once
// Publish to browsers: the race session's state, as JSON versions, served to
// the venue network by the web server. Versions are made here on the GUI
// thread, at most two a second, and handed to the server's threads as
// finished texts; the server never reads the race.

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <memory>

#include "display/LinkStatus.h"
#include "publish/SnapshotFeed.h"
#include "webserver/EventHub.h"

class QTimer;
class PublishServer;
class RaceSession;

class BrowserPublishing : public QObject {
    Q_OBJECT
public:
    // The shortest time between two versions.
    static constexpr int PushIntervalMs = 500;

    explicit BrowserPublishing(RaceSession& session, QObject* parent = nullptr);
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

    // Makes a version now when anything changed (tests; the timer does it otherwise).
    void publishNow();

signals:
    void runningChanged(bool running);

private:
    void onRaceChanged();
    void onLinkStatusChanged(const LinkStatus& status);

    RaceSession& session_;
    EventHub hub_;
    SnapshotFeed feed_;
    std::unique_ptr<PublishServer> server_;
    LinkStatus link_;
    QString address_;
    QTimer* pushTimer_ = nullptr;
    QElapsedTimer sinceLastPush_;
    bool dirty_ = false;
};
