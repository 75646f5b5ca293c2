/*
 * Builds a hidden strip with a message and a Reconnect button. It is filled either from a time and
 * an error or from a whole link status, which can also hide it again; both ways take their wording
 * from LinkBannerText. A click is only passed on as a signal, so connecting is left to whoever
 * listens.
 */
#include "ui/common/ConnectionBanner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "display/LinkStatusText.h"
#include "platform/ErrorGuard.h"
#include "ui/common/LinkSign.h"

namespace {
const QColor BannerBackground(183, 28, 28);
const QColor BannerText(Qt::white);
} // namespace

ConnectionBanner::ConnectionBanner(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("connectionBanner"));
    setAccessibleName(tr("Connection"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, BannerBackground);
    palette.setColor(QPalette::WindowText, BannerText);
    setPalette(palette);

    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("connectionMessage"));
    message_->setTextFormat(Qt::PlainText);
    message_->setWordWrap(true);
    QFont bold = message_->font();
    bold.setBold(true);
    message_->setFont(bold);

    reconnectButton_ = new QPushButton(tr("Reconnect"), this);
    reconnectButton_->setObjectName(QStringLiteral("reconnectButton"));
    reconnectButton_->setAccessibleName(reconnectButton_->text());
    reconnectButton_->setPalette(QPalette()); // a normal button on the coloured strip

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->addWidget(message_, 1);
    layout->addWidget(reconnectButton_);

    connect(reconnectButton_, &QPushButton::clicked, this, &ConnectionBanner::reconnectClicked);
    // Hidden explicitly, so that showing the parent does not bring the banner up with it.
    hide();
}

QString ConnectionBanner::lostText(const QTime& at, const QString& error)
{
    // Packs the loss into a LinkStatus so the wording comes from the same function that showStatus
    // uses.
    LinkStatus lost;
    lost.State = LinkState::Lost;
    lost.Since = TimeOfDay{at.hour(), at.minute(), at.second()};
    lost.Reason = error.toStdU16String();
    return QString::fromStdU16String(LinkBannerText(lost, ShownLinkTexts()));
}

void ConnectionBanner::showLost(const QTime& at, const QString& error)
{
    message_->setText(lostText(at, error));
    setReconnecting(false);
    show();
}

void ConnectionBanner::setReconnecting(bool reconnecting)
{
    reconnectButton_->setEnabled(!reconnecting);
}

void ConnectionBanner::showStatus(const LinkStatus& status)
{
    // A recording has the main window's recording banner instead.
    if (status.State == LinkState::Live || status.State == LinkState::Recording) {
        hide();
        return;
    }
    message_->setText(QString::fromStdU16String(LinkBannerText(status, ShownLinkTexts())));
    PaintLinkColours(*this, status.State);
    // Reconnecting covers both the wait and the attempt: with 5 seconds to go the button stays
    // enabled, at 0 it is disabled.
    setReconnecting(status.State == LinkState::Reconnecting && status.SecondsToRetry == 0);
    show();
}
