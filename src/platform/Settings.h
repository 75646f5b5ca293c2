#pragma once
// The one settings store of the program: QSettings("Skarvin", "Glidepane") in
// native format. Every key, default and error text lives here. The
// application creates one and hands it to the windows that read or write it;
// a window that shows a setting follows its signal, so a change made
// anywhere shows everywhere.

#include <QList>
#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>

#include "base/Errors.h"
#include "base/Text.h"

// The store itself cannot be opened ("Error reading from registry", "Error
// writing to registry"): reported in a box of its own, unlike a bad value.
class StoreUnavailableError : public GlidepaneError {
public:
    using GlidepaneError::GlidepaneError;
};

class Settings : public QObject {
    Q_OBJECT
public:
    explicit Settings(QObject* parent = nullptr) : QObject(parent) {}

    // Defaults of the connect boxes: the TCP client's default host and port.
    static inline const QString DefaultIP = QStringLiteral("0.0.0.0");
    static inline const QString DefaultPort = QStringLiteral("7511");

    using TakeText = std::function<void(const QString&)>;

    // Reads "IP", hands it to takeIP, then reads "Port" for takePort, so a
    // bad "Port" still leaves the stored "IP" in use. An empty text means the
    // store holds nothing (the box keeps its default). Throws
    // StoreUnavailableError "Error reading from registry" when the store
    // cannot be opened, and GlidepaneError "Invalid data type for 'IP'"
    // ('Port') for a value that is not text.
    void loadConnect(const TakeText& takeIP, const TakeText& takePort) const;
    // Stores both texts exactly as typed. Throws StoreUnavailableError
    // "Error writing to registry".
    void saveConnect(const QString& ip, const QString& port);

    // The key the timing program scrambles audit lines with (20 characters);
    // the built-in key unless the store holds another of that length.
    Text auditKey() const;

    // Addresses of the maker's web presence; nothing writes them.
    QString updateServerAddress() const;
    QString makerSiteAddress() const;
    QString liveResultsAddress() const;

    // The board drawn white and yellow on black.
    bool highContrast() const;
    void setHighContrast(bool on);

    // The connection's health: seconds a reply may be awaited before the
    // windows say there is no answer (1 to 3600, default 5), and whether a
    // lost connection is made again by itself (default on).
    int staleThresholdSeconds() const;
    void setStaleThresholdSeconds(int seconds);
    bool reconnectAutomatically() const;
    void setReconnectAutomatically(bool on);
    // "Record every race day": every raw data log line goes into the day's
    // file in recordingsFolder(). On unless turned off.
    bool recordEveryRaceDay() const;
    void setRecordEveryRaceDay(bool on);
    // The user's data folder for the program, where race days are recorded.
    static QString recordingsFolder();
    // Publish to browsers: off by default; the address to listen on (empty:
    // none chosen yet), the port and the most browsers served at once.
    struct Publishing {
        bool enabled = false;
        QString address;
        int port = 8080;
        int maxBrowsers = 10000;
    };
    Publishing publishing() const;
    void setPublishing(const Publishing& publishing);
    // Seconds the stream overlays hold the race back, to match a video
    // that reaches its viewers late (0 to 600, default 0).
    int streamDelaySeconds() const;
    void setStreamDelaySeconds(int seconds);

    // The language of the windows, as a code ("de", "en"); empty: the
    // system's. Read once at start-up.
    QString language() const;
    void setLanguage(const QString& code);

    // Followed competitors, teams and clubs ("c:CompID", "t:team", "k:club")
    // and the race they belong to; whether they stay when another race
    // comes (off unless chosen).
    QStringList followed() const;
    QString followedRace() const;
    void setFollowed(const QString& race, const QStringList& entries);
    bool keepFollowedAcrossRaces() const;
    void setKeepFollowedAcrossRaces(bool on);
    // Seconds each page of the full results board shows (2 to 600, default 10).
    int resultsPageSeconds() const;
    // The running time on the boards' On Course lines (off by default).
    bool runningTimeOnBoard() const;
    void setRunningTimeOnBoard(bool on);

    // The race-day windows open at the end, to reopen them after a restart
    // (on unless turned off): which kind ("board", "announcer",
    // "results"), the screen's name, the geometry it has when not full
    // screen, and a board's layout and type-size step (for a results board:
    // 1 the combined, 0 the current run).
    struct WindowPlace {
        QString kind;
        QString screen;
        QRect geometry;
        bool fullScreen = false;
        int layout = 0;
        int sizeStep = 0;
        bool operator==(const WindowPlace&) const = default;
    };
    // The layout and type-size step last chosen on a board window, for the
    // next one opened (0 and 0, the standard layout, until one is chosen).
    int boardLayout() const;
    int boardSizeStep() const;
    void setBoardLook(int layout, int sizeStep);
    bool reopenWindows() const;
    void setReopenWindows(bool on);
    QList<WindowPlace> openWindows() const;
    void setOpenWindows(const QList<WindowPlace>& windows);

    // Publish to a broker: off by default; the broker's host and port
    // (8883 with TLS, 1883 without), TLS on unless turned off, the
    // certificate authorities file to trust (empty: the system's), the user
    // name and the topic prefix (empty: glidepane/<race name slug>). The
    // password is never kept here: the system keyring holds it.
    struct Broker {
        bool enabled = false;
        QString host;
        int port = 8883;
        bool tls = true;
        QString caFile;
        QString user;
        QString prefix;
    };
    Broker broker() const;
    void setBroker(const Broker& broker);

signals:
    // Raised by the setters when the stored value changed.
    void highContrastChanged(bool on);
    void runningTimeOnBoardChanged(bool on);
};
