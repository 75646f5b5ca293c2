/*
 * Serves the throttle's snapshots to browsers: publishSnapshot has feed_ number them and puts the
 * texts into hub_, which each server is created with. Both outlive a server, so version numbers
 * carry on after a restart.
 */
#include "publishing/BrowserPublishing.h"

#include <QHostAddress>
#include <QNetworkInterface>

#include "webserver/PublishServer.h"

BrowserPublishing::BrowserPublishing(PublishThrottle& throttle, QObject* parent)
    : QObject(parent), throttle_(throttle)
{
    throttle_.addTarget(*this);
}

BrowserPublishing::~BrowserPublishing()
{
    stop();
    throttle_.removeTarget(*this);
}

bool BrowserPublishing::start(const QString& address, int port, int maxBrowsers, QString& error)
{
    stop();
    PublishLimits limits;
    limits.MaxStreams = maxBrowsers;
    // Held locally until it listens: a failed start leaves this object stopped, the earlier server
    // being gone already.
    auto server = std::make_unique<PublishServer>(hub_, limits);
    std::string reason;
    if (!server->Start(address.toStdString(), port, reason)) {
        error = QString::fromStdString(reason);
        return false;
    }
    server_ = std::move(server);
    address_ = address;
    // The page's first version is the race as it stands.
    throttle_.markChanged();
    // server_ must be set before this, or wantsSnapshots would be false and no snapshot taken.
    throttle_.publishNow();
    emit runningChanged(true);
    return true;
}

void BrowserPublishing::stop()
{
    if (!server_)
        return;
    server_.reset();
    emit runningChanged(false);
}

bool BrowserPublishing::isRunning() const { return server_ != nullptr; }

int BrowserPublishing::port() const { return server_ ? server_->Port() : 0; }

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
    // IPv6 addresses need brackets in a URL, so ::1 becomes [::1] and its colons stay apart from
    // the port's.
    if (QHostAddress(host).protocol() == QAbstractSocket::IPv6Protocol)
        host = QLatin1Char('[') + host + QLatin1Char(']');
    return QStringLiteral("http://%1:%2/").arg(host).arg(port());
}

void BrowserPublishing::publishNow()
{
    throttle_.publishNow();
}

void BrowserPublishing::publishSnapshot(const nlohmann::json& snapshot, const TimeOfDay& now)
{
    // An unchanged snapshot gives no version, and the hub keeps what it has.
    if (const auto version = feed_.Update(snapshot, now))
        hub_.Publish(version->Id, version->Snapshot, version->Delta);
}
