/*
 * Builds a coloured strip with a message and a Reconnect button, hidden until a loss is reported.
 * ErrorMessage turns a caught exception into text that ShowLost can take; ShowLost words it
 * through LostText, enables the button and shows the strip. A click only emits reconnectClicked,
 * so connecting again and hiding the strip are left to the code that uses it.
 */
#include "ui/ConnectionBanner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "platform/ErrorGuard.h"

namespace {
const QColor BannerBackground(183, 28, 28);
const QColor BannerText(Qt::white);
} // namespace

ConnectionBanner::ConnectionBanner(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("connectionBanner"));
    setAccessibleName(QStringLiteral("Connection"));
    // A plain child widget does not paint its Window colour by itself; without this the palette's
    // background would not show.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, BannerBackground);
    palette.setColor(QPalette::WindowText, BannerText);
    setPalette(palette);

    Message = new QLabel(this);
    Message->setObjectName(QStringLiteral("connectionMessage"));
    Message->setAccessibleName(QStringLiteral("Connection status"));
    // Error text may contain angle brackets, which automatic format detection could take for
    // markup.
    Message->setTextFormat(Qt::PlainText);
    Message->setWordWrap(true);
    QFont bold = Message->font();
    bold.setBold(true);
    Message->setFont(bold);

    ReconnectButton = new QPushButton(QStringLiteral("Reconnect"), this);
    ReconnectButton->setObjectName(QStringLiteral("reconnectButton"));
    ReconnectButton->setAccessibleName(ReconnectButton->text());
    ReconnectButton->setPalette(QPalette()); // a normal button on the coloured strip

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->addWidget(Message, 1);
    layout->addWidget(ReconnectButton);

    connect(ReconnectButton, &QPushButton::clicked, this, &ConnectionBanner::reconnectClicked);
    hide();
}

QString ConnectionBanner::LostText(const QTime& at, const QString& errorMessage)
{
    QString oneLine = DefaultErrorText(errorMessage);
    // The pair goes first, so "a\r\nb" becomes "a b"; replacing single characters first would
    // leave two spaces.
    oneLine.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    oneLine.replace(QLatin1Char('\r'), QLatin1Char(' '));
    oneLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return QStringLiteral("Connection lost at ") + at.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(": ")
        + oneLine + QStringLiteral(" Showing the last data received.");
}

QString ConnectionBanner::ErrorMessage(std::exception_ptr error)
{
    // Rethrowing is the way to reach the object behind an exception_ptr. A null pointer or an
    // exception not derived from std::exception ends in the null string below.
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception& caught) {
        return QString::fromUtf8(caught.what());
    } catch (...) {
    }
    return QString();
}

void ConnectionBanner::ShowLost(const QTime& at, const QString& errorMessage)
{
    Message->setText(LostText(at, errorMessage));
    // A failed attempt may have left the button disabled, so each new report makes it clickable
    // again.
    SetReconnecting(false);
    show();
}

void ConnectionBanner::SetReconnecting(bool reconnecting)
{
    ReconnectButton->setEnabled(!reconnecting);
}
