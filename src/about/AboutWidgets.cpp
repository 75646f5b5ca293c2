/*
 * Draws the banner and turns a plain label into a clickable link. Both widgets set themselves up
 * in their constructors and then only answer Qt events; the link reports mouse and keyboard use
 * through the same clicked signal.
 */
#include "about/AboutWidgets.h"

#include "platform/PixelFont.h"

#include <QFont>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

Banner::Banner(QWidget* parent) : QWidget(parent)
{
    setAccessibleName(QStringLiteral("Skarvin Glidepane"));
}

void Banner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();

    QLinearGradient sky(area.topLeft(), area.bottomLeft());
    sky.setColorAt(0.0, QColor(0x0B, 0x3D, 0x7A));
    sky.setColorAt(1.0, QColor(0x6F, 0xA8, 0xDC));
    painter.fillRect(area, sky);

    // A slope across the lower right, the one hint of a ski race.
    QPainterPath slope;
    // At 369 by 49 pixels the slope rises from x = 166 at the bottom to y = 12 at the right edge.
    slope.moveTo(area.width() * 0.45, area.bottom());
    slope.lineTo(area.right(), area.height() * 0.25);
    slope.lineTo(area.right(), area.bottom());
    slope.closeSubpath();
    painter.fillPath(slope, QColor(0xF4, 0xF8, 0xFC));

    painter.setPen(Qt::white);
    painter.setFont(PixelFont(QStringLiteral("Arial"), qMax(10, height() / 2), true));
    painter.drawText(area.adjusted(12, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Skarvin Glidepane"));
}

LinkLabel::LinkLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // QLabel paints plain text in the WindowText colour, so the link colour has to be put there.
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, colours.color(QPalette::Link));
    setPalette(colours);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing outside the label does nothing, so a press can be taken back. Slots run before the
    // base handler and must not delete the label.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

void LinkLabel::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Returning without the base handler keeps the key from travelling on to the dialog, where
        // Enter would press the default button.
        emit clicked();
        return;
    default:
        QLabel::keyPressEvent(event);
    }
}
