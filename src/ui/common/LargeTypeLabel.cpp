/*
 * Paints a single line of large plain text through the pixmap cache and hands other cases to
 * QLabel. The choice is made at each paint, so a new text or font needs no bookkeeping.
 */
#include "ui/common/LargeTypeLabel.h"

#include <QPainter>
#include <QStyle>

LargeTypeLabel::LargeTypeLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

void LargeTypeLabel::paintEvent(QPaintEvent* event)
{
    const QString shown = text();
    if (textFormat() != Qt::PlainText || wordWrap() || frameWidth() > 0 || indent() > 0
        || shown.contains(QLatin1Char('\n')) || !texts_.pastGlyphImages(font(), this)) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QRect box = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    // Resolves the alignment for right-to-left layouts, where plain AlignLeft means the right
    // edge.
    const Qt::Alignment alignment = QStyle::visualAlignment(layoutDirection(), this->alignment());
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Normal : QPalette::Disabled;
    texts_.draw(painter, box, static_cast<int>(alignment) | Qt::TextSingleLine, shown, font(),
                palette().color(group, foregroundRole()));
}
