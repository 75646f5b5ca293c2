#include "platform/Settings.h"

#include <QSettings>
#include <QStandardPaths>
#include <QVariant>

#include "race/RaceDatabase.h"
#include "base/Errors.h"

namespace {
// The keys, and the defaults of the keys that nothing but a user's hand writes.
const QString IPKey = QStringLiteral("IP");
const QString PortKey = QStringLiteral("Port");
const QString AuditKeyKey = QStringLiteral("AuditKey");
const QString HighContrastKey = QStringLiteral("HighContrast");
struct AddressSetting {
    QString key;
    QString fallback;
};
const AddressSetting UpdateServer{QStringLiteral("UpdateServerAddress"), QStringLiteral("https://updates.skarvin.com")};
const AddressSetting MakerSite{QStringLiteral("MakerSiteAddress"), QStringLiteral("https://www.skarvin.com")};
const AddressSetting LiveResults{QStringLiteral("LiveResultsAddress"), QStringLiteral("https://live.skarvin.com")};

QSettings Store()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope,
                     QStringLiteral("Skarvin"), QStringLiteral("Glidepane"));
}

// A stored value as text; empty when missing. A value of another type is the
// registry layer's "Invalid data type" error.
QString ReadText(QSettings& store, const QString& name)
{
    const QVariant value = store.value(name);
    if (!value.isValid())
        return {};
    if (value.typeId() != QMetaType::QString && value.typeId() != QMetaType::QByteArray)
        throw GlidepaneError(("Invalid data type for '" + name + "'").toStdString());
    return value.toString();
}

QString ReadAddress(const AddressSetting& setting)
{
    QSettings store = Store();
    const QVariant value = store.value(setting.key);
    if (value.typeId() == QMetaType::QString && !value.toString().trimmed().isEmpty())
        return value.toString().trimmed();
    return setting.fallback;
}
} // namespace

void Settings::loadConnect(const TakeText& takeIP, const TakeText& takePort) const
{
    QSettings store = Store();
    if (store.status() != QSettings::NoError)
        throw StoreUnavailableError("Error reading from registry");
    takeIP(ReadText(store, IPKey));
    takePort(ReadText(store, PortKey));
}

void Settings::saveConnect(const QString& ip, const QString& port)
{
    QSettings store = Store();
    if (store.status() != QSettings::NoError || !store.isWritable())
        throw StoreUnavailableError("Error writing to registry");
    store.setValue(IPKey, ip);
    store.setValue(PortKey, port);
    store.sync();
    if (store.status() != QSettings::NoError)
        throw StoreUnavailableError("Error writing to registry");
}

Text Settings::auditKey() const
{
    QSettings store = Store();
    const QVariant value = store.value(AuditKeyKey);
    if (value.typeId() == QMetaType::QString && value.toString().size() == 20)
        return value.toString().toStdU16String();
    return Text(DefaultAuditKey);
}

QString Settings::updateServerAddress() const
{
    return ReadAddress(UpdateServer);
}

QString Settings::makerSiteAddress() const
{
    return ReadAddress(MakerSite);
}

QString Settings::liveResultsAddress() const
{
    return ReadAddress(LiveResults);
}

bool Settings::highContrast() const
{
    QSettings store = Store();
    return store.value(HighContrastKey, false).toBool();
}

void Settings::setHighContrast(bool on)
{
    QSettings store = Store();
    store.setValue(HighContrastKey, on);
}

namespace {
const QString StaleThresholdKey = QStringLiteral("StaleThreshold");
const QString ReconnectAutomaticallyKey = QStringLiteral("ReconnectAutomatically");
constexpr int DefaultStaleThresholdSeconds = 5;
constexpr int MaxStaleThresholdSeconds = 3600;
} // namespace

int Settings::staleThresholdSeconds() const
{
    QSettings store = Store();
    bool ok = false;
    const int seconds = store.value(StaleThresholdKey, DefaultStaleThresholdSeconds).toInt(&ok);
    if (!ok || seconds < 1 || seconds > MaxStaleThresholdSeconds)
        return DefaultStaleThresholdSeconds;
    return seconds;
}

void Settings::setStaleThresholdSeconds(int seconds)
{
    QSettings store = Store();
    store.setValue(StaleThresholdKey, seconds);
}

bool Settings::reconnectAutomatically() const
{
    QSettings store = Store();
    return store.value(ReconnectAutomaticallyKey, true).toBool();
}

void Settings::setReconnectAutomatically(bool on)
{
    QSettings store = Store();
    store.setValue(ReconnectAutomaticallyKey, on);
}

bool Settings::recordEveryRaceDay() const
{
    QSettings store = Store();
    return store.value(QStringLiteral("RecordEveryRaceDay"), true).toBool();
}

void Settings::setRecordEveryRaceDay(bool on)
{
    QSettings store = Store();
    store.setValue(QStringLiteral("RecordEveryRaceDay"), on);
}

QString Settings::recordingsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

namespace {
const QString FollowedKey = QStringLiteral("Followed");
const QString FollowedRaceKey = QStringLiteral("FollowedRace");
const QString KeepFollowedKey = QStringLiteral("KeepFollowedAcrossRaces");
} // namespace

QStringList Settings::followed() const
{
    QSettings store = Store();
    return store.value(FollowedKey).toStringList();
}

QString Settings::followedRace() const
{
    QSettings store = Store();
    return store.value(FollowedRaceKey).toString();
}

void Settings::setFollowed(const QString& race, const QStringList& entries)
{
    QSettings store = Store();
    store.setValue(FollowedRaceKey, race);
    store.setValue(FollowedKey, entries);
}

bool Settings::keepFollowedAcrossRaces() const
{
    QSettings store = Store();
    return store.value(KeepFollowedKey, false).toBool();
}

void Settings::setKeepFollowedAcrossRaces(bool on)
{
    QSettings store = Store();
    store.setValue(KeepFollowedKey, on);
}

int Settings::resultsPageSeconds() const
{
    QSettings store = Store();
    bool ok = false;
    const int seconds = store.value(QStringLiteral("ResultsPageSeconds"), 10).toInt(&ok);
    return ok && seconds >= 2 && seconds <= 600 ? seconds : 10;
}

bool Settings::runningTimeOnBoard() const
{
    QSettings store = Store();
    return store.value(QStringLiteral("RunningTimeOnBoard"), false).toBool();
}

void Settings::setRunningTimeOnBoard(bool on)
{
    QSettings store = Store();
    store.setValue(QStringLiteral("RunningTimeOnBoard"), on);
}
