/*
 * Asks the update server once and acts on its answer while the caller waits. checkForUpdates
 * builds the address, fetch blocks in a local event loop until the reply ends, and handleAnswer
 * walks the lines, showing messages and filling the offer window. Size, time and the number of
 * message boxes are limited, so a bad answer cannot hold up the start without end. A failed
 * request simply yields no body, and nothing is then shown.
 */
#include "about/UpdateCheck.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTimer>

#include "about/AboutDialog.h"
#include "about/UpdateOfferDialog.h"
#include "about/UpdateAnswer.h"
#include "platform/Settings.h"
#include "platform/Browser.h"
#include "platform/LocalNames.h"
#include "platform/MessageBoxes.h"

namespace {
// The charset the server names, UTF-8 when it names none we know.
QString DecodeBody(const QByteArray& body, const QByteArray& contentType)
{
    // Only the search uses the lower-case copy, whose positions match the original. From
    // "text/html; charset="utf-8"; x=1" the steps below cut out the quoted name up to the
    // semicolon, then drop the quotes.
    const int at = contentType.toLower().indexOf("charset=");
    if (at >= 0) {
        QByteArray name = contentType.mid(at + 8);
        const int end = name.indexOf(';');
        if (end >= 0)
            name.truncate(end);
        name = name.trimmed();
        if (name.size() >= 2 && name.startsWith('"') && name.endsWith('"'))
            name = name.mid(1, name.size() - 2);
        QStringDecoder decoder(name.constData());
        if (decoder.isValid())
            return decoder.decode(body);
    }
    return QString::fromUtf8(body);
}
} // namespace

LocalNameSource LocalNameSource::fromSystem()
{
    return {&LocalComputerName, &LocalUserName};
}

UpdateCheck::UpdateCheck(UpdateOfferDialog& offer, MessageBoxes& boxes, Browser& browser, const Settings& settings,
                         QObject* parent)
    : QObject(parent), offer_(offer), boxes_(boxes), browser_(browser), settings_(settings),
      showOffer_([](UpdateOfferDialog& form) { return form.exec(); }),
      network_(new QNetworkAccessManager(this))
{
    // The request goes straight to the server, even where an application-wide proxy is set.
    network_->setProxy(QNetworkProxy::NoProxy);
}

void UpdateCheck::setLocalNames(LocalNameSource names)
{
    names_ = std::move(names);
}

void UpdateCheck::setTimeout(std::chrono::milliseconds timeout)
{
    timeout_ = timeout;
}

void UpdateCheck::setOfferShower(OfferShower shower)
{
    showOffer_ = std::move(shower);
}

QUrl UpdateCheck::requestAddress() const
{
    // A name source left unset counts as an empty name, which UpdateRequestAddress leaves out of
    // the query.
    const Text address = UpdateRequestAddress(settings_.updateServerAddress().toStdU16String(),
                                              names_.computerName ? names_.computerName().toStdU16String() : Text(),
                                              names_.userName ? names_.userName().toStdU16String() : Text());
    // The query always follows the path, so the first "?" divides them.
    const size_t query = address.find(u'?');
    // fromUserInput supplies a scheme when the configured address has none. Only the part before
    // the "?" goes through it, so its guessing cannot touch the query.
    QUrl url = QUrl::fromUserInput(QString::fromStdU16String(address.substr(0, query)));
    const std::string encoded = EncodeQuery(address.substr(query + 1));
    // The encoded query is pure ASCII, so Latin-1 loses nothing. Strict mode takes the percent
    // signs as given instead of trying to repair them.
    url.setQuery(QString::fromLatin1(encoded.data(), static_cast<qsizetype>(encoded.size())), QUrl::StrictMode);
    return url;
}

bool UpdateCheck::checkForUpdates()
{
    // Declared outside the try block, so a download the user has already chosen still counts if a
    // later line throws.
    bool mustEnd = false;
    try {
        const std::optional<QString> body = fetch(requestAddress());
        if (body)
            handleAnswer(body->toStdU16String(), mustEnd);
    } catch (...) {
        // No failure of the check is ever reported; the program goes on.
    }
    return mustEnd;
}

// Returns only when the reply has finished or been aborted. Events other than user input are still
// handled meanwhile, so other slots of the program can run during the call.
std::optional<QString> UpdateCheck::fetch(const QUrl& address)
{
    if (!address.isValid())
        return std::nullopt;
    QNetworkRequest request(address);
    request.setRawHeader("Accept", "text/html, */*");
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("Mozilla/3.0 (compatible; Indy Library)"));
    // A redirect is not followed; it finishes with its 3xx status and fails the range test below.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // This limit concerns a transfer that stands still; the deadline timer bounds the total time.
    request.setTransferTimeout(static_cast<int>(timeout_.count()));

    QNetworkReply* reply = network_->get(request);
    // The reply holds no more than this unread, so the network thread does
    // not read ahead of us without end.
    reply->setReadBufferSize(64 * 1024);
    // Also a deadline for the whole request: a server that trickles bytes
    // would otherwise keep the splash up for ever.
    QTimer deadline;
    deadline.setSingleShot(true);
    QEventLoop loop;
    QByteArray received;
    bool tooLong = false;
    // Bytes are taken as they come, and the transfer ends once they pass the
    // limit: an answer that never ends would otherwise fill the memory.
    const auto take = [&] {
        // Reads up to one byte past the limit, which is how an overlong answer shows itself:
        // exactly MaxAnswerBytes is accepted, one more aborts. The tooLong flag keeps the abort
        // from being repeated.
        received += reply->read(MaxAnswerBytes + 1 - received.size());
        if (received.size() > MaxAnswerBytes && !tooLong) {
            tooLong = true;
            reply->abort();
        }
    };
    // An announced length over the limit ends the transfer before the body is read. The loop is
    // the context of this connection, so it is cut when the loop goes and cannot reach dead
    // locals.
    connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > MaxAnswerBytes && !tooLong) {
            tooLong = true;
            reply->abort();
        }
    });
    connect(reply, &QIODevice::readyRead, &loop, take);
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    connect(&deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
    deadline.start(timeout_);
    // A reply that has already finished does not emit finished again, and the loop would never
    // quit. User input is held back while it runs, but painting and network events go on.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    deadline.stop();
    // Picks up bytes still unread when the reply finished. This may set tooLong too, so it has to
    // come before the tests below.
    if (!tooLong && reply->isOpen())
        take();

    std::optional<QString> body;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A reply without an HTTP status gives 0 here and is refused like any other code outside 200
    // to 299.
    if (!tooLong && reply->error() == QNetworkReply::NoError && status >= 200 && status <= 299)
        body = DecodeBody(received, reply->header(QNetworkRequest::ContentTypeHeader).toByteArray());
    reply->deleteLater();
    return body;
}

// Works as a small state machine: MessageType and MessageText lines are remembered until a
// "/Message" line shows them, and Change lines collect in the offer window until "/Changes" opens
// it. The order of lines in the answer therefore matters. Tags match exactly, case included, and
// unknown ones are skipped.
void UpdateCheck::handleAnswer(const Text& body, bool& mustEnd)
{
    QWidget* parent = offer_.parentWidget();
    MessageBoxes::Kind messageType = MessageBoxes::Kind::Information;
    QString messageText;
    int messagesShown = 0;
    int messagesLeftOut = 0;

    for (const Text& line : SplitUpdateLines(body)) {
        const UpdateLineParts parts = ParseUpdateLine(line);
        const QString value = QString::fromStdU16String(parts.value);
        if (parts.tag == u"MessageType") {
            if (parts.value == u"Error")
                messageType = MessageBoxes::Kind::Error;
            else if (parts.value == u"Warning")
                messageType = MessageBoxes::Kind::Warning;
        } else if (parts.tag == u"MessageText") {
            messageText = value;
        } else if (parts.tag == u"/Message") {
            // Each box waits for the user: an answer of a thousand would
            // keep the program from being used for minutes.
            if (messagesShown < MaxMessageBoxes) {
                ++messagesShown;
                boxes_.show(parent, messageType, ApplicationTitle, messageText);
            } else {
                ++messagesLeftOut;
            }
        } else if (parts.tag == u"NewVersion") {
            // Any value but "Y" selects the note for an unchanged version.
            offer_.setVersionChanged(parts.value == u"Y");
        } else if (parts.tag == u"Changes") {
            // The window is reused, so without this the changes of an earlier list would stay
            // above the new ones.
            offer_.clearChanges();
        } else if (parts.tag == u"Change") {
            offer_.appendChange(value);
        } else if (parts.tag == u"/Changes") {
            // Blocks until the user answers. After a Yes the remaining lines are still handled,
            // and nothing sets mustEnd back.
            if (showOffer_(offer_) == QDialog::Accepted) {
                const QString site = settings_.makerSiteAddress();
                boxes_.show(parent, MessageBoxes::Kind::Information, ApplicationTitle,
                            QStringLiteral("Your browser will now open ") + SiteName(site) +
                                QStringLiteral(" to download the update."));
                browser_.open(SiteUrl(site + QStringLiteral("/software.php")));
                mustEnd = true;
            }
        }
    }
    // With seven messages, five get their own box and this one reports the other two.
    if (messagesLeftOut > 0) {
        boxes_.show(parent, MessageBoxes::Kind::Information, ApplicationTitle,
                    messagesLeftOut == 1
                        ? tr("1 more message from the update server was left out.")
                        : tr("%1 more messages from the update server were left out.").arg(messagesLeftOut));
    }
}
