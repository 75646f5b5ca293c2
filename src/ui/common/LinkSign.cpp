/*
 * Turns a link status into translated text and state colours for the widgets that show it. The
 * texts are fetched anew at each update, so a change of language shows with the next status. The
 * sign hides itself while the link is live; the corner line does not.
 */
#include "ui/common/LinkSign.h"

#include <QCoreApplication>

#include "display/LinkStatusText.h"

namespace {
const QColor Amber(255, 193, 7);
const QColor Red(183, 28, 28);
const QColor RecordingBlue(0x1f, 0x4e, 0x8c); // as the main window's recording banner
} // namespace

LinkTexts ShownLinkTexts()
{
    return TranslateLinkTexts([](const char* context, const char* english) {
        return QCoreApplication::translate(context, english).toStdU16String();
    });
}

void PaintLinkColours(QWidget& widget, LinkState state)
{
    const bool noAnswer = state == LinkState::NoAnswer;
    QPalette palette = widget.palette();
    // States other than NoAnswer and Recording fall through to red, Reconnecting among them.
    palette.setColor(QPalette::Window, noAnswer ? Amber : state == LinkState::Recording ? RecordingBlue : Red);
    palette.setColor(QPalette::WindowText, noAnswer ? QColor(Qt::black) : QColor(Qt::white));
    widget.setPalette(palette);
}

LinkSign::LinkSign(QWidget* parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("linkSign"));
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAutoFillBackground(true);
    setMargin(6);
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    hide();
}

void LinkSign::showStatus(const LinkStatus& status)
{
    const QString text = QString::fromStdU16String(LinkBannerText(status, ShownLinkTexts()));
    setText(text);
    PaintLinkColours(*this, status.State);
    // Made visible last, so the sign does not come up with the text or colours of the state
    // before.
    setVisible(status.State != LinkState::Live);
}

LinkCorner::LinkCorner(QWidget* parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("linkCorner"));
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setContentsMargins(4, 0, 4, 0);
    // A default status stands in until the first real one is passed.
    showStatus(LinkStatus());
}

void LinkCorner::showStatus(const LinkStatus& status)
{
    const QString text = QString::fromStdU16String(LinkCornerText(status, ShownLinkTexts()));
    setText(text);
}
