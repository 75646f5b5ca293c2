#include "ui/list/FocusMarkDelegate.h"

#include <QPainter>

void FocusMarkDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    if (!(option.state & QStyle::State_HasFocus))
        return;
    // Two pixels inside the cell, in the text's colour over the selection,
    // so it shows on every palette, high contrast included.
    painter->save();
    QPen pen(option.palette.color(QPalette::HighlightedText), 2);
    pen.setStyle(Qt::DotLine);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(QRectF(option.rect).adjusted(1, 1, -1, -1));
    painter->restore();
}
