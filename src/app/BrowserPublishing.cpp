/*
 * Feeds a web server with versions of the race for browsers. Session signals mark the state dirty
 * and arm a one-shot timer; publishNow then takes a snapshot, lets the feed compare it and gives
 * the result to the hub on which the server is built. Hub and feed live as long as this object,
 * while the server is made anew by each start. With no server running, changes only set the flag.
 */
#include "app/BrowserPublishing.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QTime>
#include <QTimer>

#include "publish/RaceJson.h"
#include "session/RaceSession.h"
#include "webserver/PublishServer.h"

BrowserPublishing::BrowserPublishing(RaceSession& session, QObject* parent)
    : QObject(parent), session_(session), link_(session.linkStatus())
{
    pushTimer_ = new QTimer(this);
    pushTimer_->setSingleShot(true);
    connect(pushTimer_, &QTimer::timeout, this, &BrowserPublishing::publishNow);
    connect(&session_, &RaceSession::replyApplied, this, &BrowserPublishing::onRaceChanged);
    connect(&session_, &RaceSession::caughtUp, this, &BrowserPublishing::onRaceChanged);
    connect(&session_, &RaceSession::courseChanged, this, &BrowserPublishing::onRaceChanged);
    connect(&session_, &RaceSession::captionChanged, this, &BrowserPublishing::onRaceChanged);
    connect(&session_, &RaceSession::linkStatusChanged, this, &BrowserPublishing::onLinkStatusChanged);
}

BrowserPublishing::~BrowserPublishing() { stop(); }

// What ran before is stopped first, so a failed start leaves nothing running, not the old server.
bool BrowserPublishing::start(const QString& address, int port, int maxBrowsers, QString& error)
{
    stop();
    PublishLimits limits;
    limits.MaxStreams = maxBrowsers;
    auto server = std::make_unique<PublishServer>(hub_, limits);
    std::string reason;
    if (!server->Start(address.toStdString(), port, reason)) {
        error = QString::fromStdString(reason);
        return false;
    }
    // Kept only once it listens. It must be in place before publishNow, which returns at once
    // without a server; the flag makes the first version go out without waiting for a change or
    // the timer.
    server_ = std::move(server);
    address_ = address;
    dirty_ = true;
    publishNow();
    emit runningChanged(true);
    return true;
}

void BrowserPublishing::stop()
{
    if (!server_)
        return;
    server_.reset();
    // A version still due is dropped with the timer; the next start makes its own.
    pushTimer_->stop();
    emit runningChanged(false);
}

bool BrowserPublishing::isRunning() const { return server_ != nullptr; }

// Asked of the server, not remembered from start, because a start with port 0 leaves the choice of
// port open.
int BrowserPublishing::port() const { return server_ ? server_->Port() : 0; }

// An address that is not a wildcard is used as given. For a wildcard the first IPv4 address that
// is not loopback is taken, and the loopback address stays when there is none.
QString BrowserPublishing::pageAddress() const
{
    if (!server_)
        return {};
    QString host = address_;
    // Served on every interface: a phone needs one of them, not 0.0.0.0.
    if (QHostAddress(host) == QHostAddress::AnyIPv4 || QHostAddress(host) == QHostAddress::AnyIPv6) {
        host = QStringLiteral("127.0.0.1");
        for (const QHostAddress& ip : QNetworkInterface::allAddresses()) {
            if (!ip.isLoopback() && ip.protocol() == QAbstractSocket::IPv4Protocol) {
                host = ip.toString();
                break;
            }
        }
    }
    // An IPv6 address has colons of its own; without the brackets the port could not be told from
    // it.
    if (QHostAddress(host).protocol() == QAbstractSocket::IPv6Protocol)
        host = QLatin1Char('[') + host + QLatin1Char(']');
    return QStringLiteral("http://%1:%2/").arg(host).arg(port());
}

// A change 200 ms after the last version waits another 300 ms, and those that follow meanwhile
// join it. Before any version the wait counts as already over, so the timer is set to 0.
void BrowserPublishing::onRaceChanged()
{
    dirty_ = true;
    if (!server_ || pushTimer_->isActive())
        return;
    // At most one version per interval; the first change after a quiet spell goes at once.
    const qint64 waited = sinceLastPush_.isValid() ? sinceLastPush_.elapsed() : PushIntervalMs;
    pushTimer_->start(static_cast<int>(std::max<qint64>(0, PushIntervalMs - waited)));
}

void BrowserPublishing::onLinkStatusChanged(const LinkStatus& status)
{
    // Kept here because publishNow builds the snapshot from this copy.
    link_ = status;
    onRaceChanged();
}

void BrowserPublishing::publishNow()
{
    if (!server_ || !dirty_)
        return;
    // The interval runs from each attempt, even one for which the feed returns no version and the
    // hub gets nothing.
    dirty_ = false;
    sinceLastPush_.start();
    const RaceState& state = session_.state();
    const QTime now = QTime::currentTime();
    const auto version = feed_.Update(RaceSnapshot(state, session_.announcer().Compute(state), link_),
                                      TimeOfDay{now.hour(), now.minute(), now.second()});
    if (version)
        hub_.Publish(version->Id, version->Snapshot, version->Delta);
}
