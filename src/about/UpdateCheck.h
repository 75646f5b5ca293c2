#pragma once
// The update check made once at start-up, during the splash.

#include <QObject>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>

#include "base/Text.h"

class QNetworkAccessManager;
class Browser;
class Settings;
class MessageBoxes;
class UpdateOfferDialog;

// Where the check gets the names it sends; tests give their own.
struct LocalNameSource {
    std::function<QString()> computerName;
    std::function<QString()> userName;
    static LocalNameSource fromSystem();
};

class UpdateCheck : public QObject {
    Q_OBJECT
public:
    // Long enough for a slow server, short enough that the splash does not hang.
    static constexpr std::chrono::milliseconds DefaultTimeout{4000};
    // An answer longer than this is not read on and counts as a failed check;
    // real answers are a few kilobytes.
    static constexpr qint64 MaxAnswerBytes = 1024 * 1024;
    // Message boxes one answer may show; the rest are counted in one more box.
    static constexpr int MaxMessageBoxes = 5;
    // Shows the offer window modally; returns QDialog::Accepted for Yes.
    using OfferShower = std::function<int(UpdateOfferDialog&)>;

    UpdateCheck(UpdateOfferDialog& offer, MessageBoxes& boxes, Browser& browser, const Settings& settings,
                QObject* parent = nullptr);

    // Runs the whole check; swallows every error. Returns true when the user
    // chose to download, so the program must end without connecting.
    bool checkForUpdates();

    void setLocalNames(LocalNameSource names);
    void setTimeout(std::chrono::milliseconds timeout);
    void setOfferShower(OfferShower shower);

    // The address the request goes to, percent-encoded.
    QUrl requestAddress() const;

    // Acts on each line of an answer body; mustEnd becomes true once the user
    // chose to download. Public so the answer handling can be fuzzed alone.
    void handleAnswer(const Text& body, bool& mustEnd);

private:
    // The body of a 2xx answer; nothing on any failure, a redirect included.
    std::optional<QString> fetch(const QUrl& address);

    UpdateOfferDialog& offer_;
    MessageBoxes& boxes_;
    Browser& browser_;
    const Settings& settings_;
    LocalNameSource names_ = LocalNameSource::fromSystem();
    std::chrono::milliseconds timeout_ = DefaultTimeout;
    OfferShower showOffer_;
    QNetworkAccessManager* network_ = nullptr;
};
