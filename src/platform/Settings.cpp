/*
 * Reads and writes the program's persistent settings, with no copy kept in the Settings object:
 * each getter and setter opens the store anew through Store(), so a getter sees what an earlier
 * setter left. Store() first has StoreOpens() check the files behind it and hands back an empty
 * store when they are unfit. Loading and saving the connect texts report failure by throwing; the
 * other getters turn missing or unusable values into defaults. Range checks sit mostly on the
 * reading side, since values can also be edited by hand. Two of the setters also emit a signal
 * when the value differs from the one before.
 */
#include "platform/Settings.h"

#include <QFileInfo>
#include <algorithm>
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

const QString Organization = QStringLiteral("Skarvin");
const QString Application = QStringLiteral("Glidepane");

// Where a store of this format and scope keeps its files: the folder of a
// store nobody has, whose files are never there to be read.
QString StoreFolder(QSettings::Scope scope)
{
    // The organisation name must be one that no real store uses, because constructing a QSettings
    // already reads its files.
    const QSettings probe(QSettings::NativeFormat, scope, QStringLiteral("GlidepaneStoreProbe"), Application);
    const QString file = probe.fileName();
    if (file.isEmpty() || !QFileInfo(file).isAbsolute())
        return {}; // not a file store (the registry)
    // Strips the file name and then the organisation folder:
    // <folder>/GlidepaneStoreProbe/Glidepane.conf gives <folder>.
    return QFileInfo(QFileInfo(file).absolutePath()).absolutePath();
}

// Opening the store reads its files, and the organisation's, at once: a FIFO
// or a device there would block the program before its first window, or
// feed it without end. Such a store counts as one that cannot be opened.
bool StoreOpens()
{
    // The system scope is checked too, because a user-scope QSettings falls back to the
    // system-wide files for keys the user's files lack.
    for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope}) {
        const QString folder = StoreFolder(scope);
        if (folder.isEmpty())
            continue;
        const QString ext = QStringLiteral(".conf");
        // Two files per scope: the application's own, and the one shared by the whole
        // organisation, which QSettings also consults.
        for (const QString& path : {folder + QLatin1Char('/') + Organization + QLatin1Char('/') + Application + ext,
                                    folder + QLatin1Char('/') + Organization + ext}) {
            const QFileInfo file(path);
            // A missing file is fine, as on a first start. QFileInfo follows links, so a link to a
            // device is refused like the device itself, and so is a folder of that name.
            if (file.exists() && !file.isFile())
                return false;
        }
    }
    return true;
}

// QSettings cannot be copied; returning it by value works because the object is built directly in
// the caller's variable. Callers that must report an unusable store call StoreOpens() themselves
// first.
QSettings Store()
{
    // A store that cannot be opened reads as empty and keeps nothing.
    if (!StoreOpens())
        return QSettings(QString(), QSettings::IniFormat);
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, Organization, Application);
}

// A stored value as text; empty when missing. A value of another type is the
// registry layer's "Invalid data type" error.
QString ReadText(QSettings& store, const QString& name)
{
    const QVariant value = store.value(name);
    if (!value.isValid())
        return {};
    // Byte arrays pass as text as well. A registry number such as a DWORD 7511 arrives as an
    // integer and throws, while the same digits in a settings file arrive as text and are
    // accepted.
    if (value.typeId() != QMetaType::QString && value.typeId() != QMetaType::QByteArray)
        throw GlidepaneError(("Invalid data type for '" + name + "'").toStdString());
    return value.toString();
}

// Unlike ReadText, a value of the wrong type does not throw here: it gives the fallback, as does
// text of blanks only.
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
    // Asked before Store(), which does not report this failure but returns an empty store, and
    // that would look like settings never saved.
    if (!StoreOpens())
        throw StoreUnavailableError("Error reading from registry");
    QSettings store = Store();
    if (store.status() != QSettings::NoError)
        throw StoreUnavailableError("Error reading from registry");
    takeIP(ReadText(store, IPKey));
    takePort(ReadText(store, PortKey));
}

void Settings::saveConnect(const QString& ip, const QString& port)
{
    if (!StoreOpens())
        throw StoreUnavailableError("Error writing to registry");
    {
        // The inner block ends this store before the check below opens another, so the check does
        // not go through the object that did the writing.
        QSettings store = Store();
        if (!store.isWritable())
            throw StoreUnavailableError("Error writing to registry");
        store.setValue(IPKey, ip);
        store.setValue(PortKey, port);
        // setValue alone may leave the change in memory; sync writes it now, so that the status
        // below covers the write.
        store.sync();
        // The status also tells of a line in the old file that was not
        // understood, though the file was written all the same.
        if (store.status() == QSettings::NoError)
            return;
    }
    // Written is what reads back.
    QSettings written = Store();
    // Reached only when the status was not clean. A missing key counts as not written even if the
    // text to store was empty, since an invalid QVariant does not equal an empty string.
    if (written.value(IPKey) != QVariant(ip) || written.value(PortKey) != QVariant(port))
        throw StoreUnavailableError("Error writing to registry");
}

Text Settings::auditKey() const
{
    QSettings store = Store();
    const QVariant value = store.value(AuditKeyKey);
    // The length is taken untrimmed, in UTF-16 units: a 20-character key with a trailing space
    // counts 21 and gives the built-in key.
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
    // Settings files hold booleans as text. toBool takes empty text, "0" and "false" as false and
    // other text as true, so a hand-written "no" turns this on.
    return store.value(HighContrastKey, false).toBool();
}

void Settings::setHighContrast(bool on)
{
    // Must be read before the write, or the comparison below would find no change and the signal
    // would not be raised.
    const bool was = highContrast();
    // The temporary store ends with this statement, before the signal, so a slot that calls
    // highContrast() finds the new value.
    Store().setValue(HighContrastKey, on);
    if (was != on)
        emit highContrastChanged(on);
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
    // Out of range means the default, not the nearest limit: 4000 gives 5 seconds, not 3600, and
    // so do 0 and text that is no number.
    if (!ok || seconds < 1 || seconds > MaxStaleThresholdSeconds)
        return DefaultStaleThresholdSeconds;
    return seconds;
}

void Settings::setStaleThresholdSeconds(int seconds)
{
    QSettings store = Store();
    // Stored as given; the range is applied on reading, so 7200 would be kept but read back as 5.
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
    // Qt builds this path from the names set on the application object, not from the constants
    // above. The folder is not created here and may not exist yet.
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

namespace {
const QString PublishEnabledKey = QStringLiteral("PublishEnabled");
const QString PublishAddressKey = QStringLiteral("PublishAddress");
const QString PublishPortKey = QStringLiteral("PublishPort");
const QString PublishMaxBrowsersKey = QStringLiteral("PublishMaxBrowsers");

// A stored number within [low, high]; the default for anything else.
int ReadBounded(const QSettings& store, const QString& key, int fallback, int low, int high)
{
    // ok tells a stored 0 from text that is no number, as toInt gives 0 for both.
    bool ok = false;
    const int value = store.value(key, fallback).toInt(&ok);
    return ok && value >= low && value <= high ? value : fallback;
}
} // namespace

Settings::Publishing Settings::publishing() const
{
    const QSettings store = Store();
    Publishing publishing;
    publishing.enabled = store.value(PublishEnabledKey, false).toBool();
    publishing.address = store.value(PublishAddressKey).toString();
    // The fallbacks are the struct's own initial values, so those defaults are changed in the
    // header alone. A stored port of 70000 reads as 8080.
    publishing.port = ReadBounded(store, PublishPortKey, publishing.port, 1, 65535);
    publishing.maxBrowsers = ReadBounded(store, PublishMaxBrowsersKey, publishing.maxBrowsers, 1, 20000);
    return publishing;
}

void Settings::setPublishing(const Publishing& publishing)
{
    QSettings store = Store();
    store.setValue(PublishEnabledKey, publishing.enabled);
    store.setValue(PublishAddressKey, publishing.address);
    store.setValue(PublishPortKey, publishing.port);
    store.setValue(PublishMaxBrowsersKey, publishing.maxBrowsers);
}

int Settings::streamDelaySeconds() const
{
    // The temporary store lives until the end of the full expression, so passing it by reference
    // works.
    return ReadBounded(Store(), QStringLiteral("StreamDelaySeconds"), 0, 0, 600);
}

void Settings::setStreamDelaySeconds(int seconds)
{
    // Clamped on writing, while reading rejects: 900 set here is stored as 600, but 900 written
    // into the store by hand reads as 0, no delay.
    Store().setValue(QStringLiteral("StreamDelaySeconds"), std::clamp(seconds, 0, 600));
}

QString Settings::language() const
{
    QSettings store = Store();
    const QVariant value = store.value(QStringLiteral("Language"));
    // A value that is not text gives an empty code, which means the system's language.
    return value.typeId() == QMetaType::QString ? value.toString().trimmed() : QString();
}

void Settings::setLanguage(const QString& code)
{
    QSettings store = Store();
    store.setValue(QStringLiteral("Language"), code);
}

namespace {
const QString FollowedKey = QStringLiteral("Followed");
const QString FollowedRaceKey = QStringLiteral("FollowedRace");
const QString KeepFollowedKey = QStringLiteral("KeepFollowedAcrossRaces");
} // namespace

QStringList Settings::followed() const
{
    QSettings store = Store();
    // QSettings may hand back a list of one entry as plain text; toStringList makes it a list of
    // one again. A missing key gives an empty list.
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
    // The race is stored along with its entries, so that a reader can tell whether the list
    // belongs to the present race. The old list is replaced, not added to.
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
    // The upper and lower limits count as valid: 2 and 600 are kept, 1 and 601 give 10.
    return ok && seconds >= 2 && seconds <= 600 ? seconds : 10;
}

bool Settings::runningTimeOnBoard() const
{
    QSettings store = Store();
    return store.value(QStringLiteral("RunningTimeOnBoard"), false).toBool();
}

void Settings::setRunningTimeOnBoard(bool on)
{
    // Same order as in setHighContrast: old value, write, then the signal.
    const bool was = runningTimeOnBoard();
    Store().setValue(QStringLiteral("RunningTimeOnBoard"), on);
    if (was != on)
        emit runningTimeOnBoardChanged(on);
}

int Settings::boardLayout() const
{
    return ReadBounded(Store(), QStringLiteral("BoardLayout"), 0, 0, 2);
}

int Settings::boardSizeStep() const
{
    // Steps may be negative, from -3 to 4; a stored 5 gives 0, not 4.
    return ReadBounded(Store(), QStringLiteral("BoardSizeStep"), 0, -3, 4);
}

void Settings::setBoardLook(int layout, int sizeStep)
{
    QSettings store = Store();
    store.setValue(QStringLiteral("BoardLayout"), layout);
    store.setValue(QStringLiteral("BoardSizeStep"), sizeStep);
}

bool Settings::reopenWindows() const
{
    return Store().value(QStringLiteral("ReopenWindows"), true).toBool();
}

void Settings::setReopenWindows(bool on)
{
    Store().setValue(QStringLiteral("ReopenWindows"), on);
}

QList<Settings::WindowPlace> Settings::openWindows() const
{
    QSettings store = Store();
    QList<WindowPlace> windows;
    // Returns the stored entry count, 0 when the array was never written, which gives an empty
    // list.
    const int count = store.beginReadArray(QStringLiteral("OpenWindows"));
    for (int i = 0; i < count; ++i) {
        // Indexes count from 0 here but from 1 in the stored keys: index 0 reads
        // OpenWindows/1/Kind.
        store.setArrayIndex(i);
        WindowPlace place;
        place.kind = store.value(QStringLiteral("Kind")).toString();
        place.screen = store.value(QStringLiteral("Screen")).toString();
        // A missing or unreadable geometry gives a null rectangle, and the entry is still listed.
        place.geometry = store.value(QStringLiteral("Geometry")).toRect();
        place.fullScreen = store.value(QStringLiteral("FullScreen"), false).toBool();
        // Taken without a range check, unlike boardLayout() and boardSizeStep(), so a caller may
        // get any integer.
        place.layout = store.value(QStringLiteral("Layout"), 0).toInt();
        place.sizeStep = store.value(QStringLiteral("SizeStep"), 0).toInt();
        windows.append(place);
    }
    // Until the array is closed, keys on this store resolve inside it.
    store.endArray();
    return windows;
}

void Settings::setOpenWindows(const QList<WindowPlace>& windows)
{
    QSettings store = Store();
    // Clears the earlier entries first. Going from three windows to one would otherwise leave the
    // keys of entries 2 and 3 behind.
    store.remove(QStringLiteral("OpenWindows"));
    // Giving the size up front records it even for an empty list, where the loop never runs.
    store.beginWriteArray(QStringLiteral("OpenWindows"), static_cast<int>(windows.size()));
    for (int i = 0; i < windows.size(); ++i) {
        const WindowPlace& place = windows[i];
        store.setArrayIndex(i);
        store.setValue(QStringLiteral("Kind"), place.kind);
        store.setValue(QStringLiteral("Screen"), place.screen);
        store.setValue(QStringLiteral("Geometry"), place.geometry);
        store.setValue(QStringLiteral("FullScreen"), place.fullScreen);
        store.setValue(QStringLiteral("Layout"), place.layout);
        store.setValue(QStringLiteral("SizeStep"), place.sizeStep);
    }
    store.endArray();
}

namespace {
const QString BrokerEnabledKey = QStringLiteral("BrokerEnabled");
const QString BrokerHostKey = QStringLiteral("BrokerHost");
const QString BrokerPortKey = QStringLiteral("BrokerPort");
const QString BrokerTlsKey = QStringLiteral("BrokerTls");
const QString BrokerCaFileKey = QStringLiteral("BrokerCaFile");
const QString BrokerUserKey = QStringLiteral("BrokerUser");
const QString BrokerPrefixKey = QStringLiteral("BrokerPrefix");
} // namespace

Settings::Broker Settings::broker() const
{
    const QSettings store = Store();
    Broker broker;
    broker.enabled = store.value(BrokerEnabledKey, false).toBool();
    broker.host = store.value(BrokerHostKey).toString().trimmed();
    // Read before the port, whose default depends on it: with no valid port stored, TLS gives 8883
    // and no TLS gives 1883. A valid stored port wins either way.
    broker.tls = store.value(BrokerTlsKey, true).toBool();
    broker.port = ReadBounded(store, BrokerPortKey, broker.tls ? 8883 : 1883, 1, 65535);
    broker.caFile = store.value(BrokerCaFileKey).toString();
    broker.user = store.value(BrokerUserKey).toString();
    broker.prefix = store.value(BrokerPrefixKey).toString();
    return broker;
}

void Settings::setBroker(const Broker& broker)
{
    QSettings store = Store();
    store.setValue(BrokerEnabledKey, broker.enabled);
    store.setValue(BrokerHostKey, broker.host);
    // Once saved, the port is an explicit number and no longer follows TLS: with 8883 stored,
    // changing only the TLS key still reads 8883.
    store.setValue(BrokerPortKey, broker.port);
    store.setValue(BrokerTlsKey, broker.tls);
    store.setValue(BrokerCaFileKey, broker.caFile);
    store.setValue(BrokerUserKey, broker.user);
    store.setValue(BrokerPrefixKey, broker.prefix);
}
