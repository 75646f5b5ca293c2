#include "platform/Settings.h"

#include <QSettings>
#include <QVariant>

#include "race/RaceDatabase.h"
#include "base/Errors.h"

namespace {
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

QString ReadAddress(const QString& name, const QString& fallback)
{
    QSettings store = Store();
    const QVariant value = store.value(name);
    if (value.typeId() == QMetaType::QString && !value.toString().trimmed().isEmpty())
        return value.toString().trimmed();
    return fallback;
}
} // namespace

void Settings::LoadConnect(const TakeText& takeIP, const TakeText& takePort)
{
    QSettings store = Store();
    if (store.status() != QSettings::NoError)
        throw StoreUnavailableError("Error reading from registry");
    takeIP(ReadText(store, QStringLiteral("IP")));
    takePort(ReadText(store, QStringLiteral("Port")));
}

void Settings::SaveConnect(const QString& ip, const QString& port)
{
    QSettings store = Store();
    if (store.status() != QSettings::NoError || !store.isWritable())
        throw StoreUnavailableError("Error writing to registry");
    store.setValue(QStringLiteral("IP"), ip);
    store.setValue(QStringLiteral("Port"), port);
    store.sync();
    if (store.status() != QSettings::NoError)
        throw StoreUnavailableError("Error writing to registry");
}

Text Settings::AuditKey()
{
    QSettings store = Store();
    const QVariant value = store.value(QStringLiteral("AuditKey"));
    if (value.typeId() == QMetaType::QString && value.toString().size() == 20)
        return value.toString().toStdU16String();
    return Text(DefaultAuditKey);
}

QString Settings::UpdateServerAddress()
{
    return ReadAddress(QStringLiteral("UpdateServerAddress"), QStringLiteral("https://updates.skarvin.com"));
}

QString Settings::MakerSiteAddress()
{
    return ReadAddress(QStringLiteral("MakerSiteAddress"), QStringLiteral("https://www.skarvin.com"));
}

QString Settings::LiveResultsAddress()
{
    return ReadAddress(QStringLiteral("LiveResultsAddress"), QStringLiteral("https://live.skarvin.com"));
}

bool Settings::HighContrast()
{
    QSettings store = Store();
    return store.value(QStringLiteral("HighContrast"), false).toBool();
}

void Settings::SetHighContrast(bool on)
{
    QSettings store = Store();
    store.setValue(QStringLiteral("HighContrast"), on);
}
