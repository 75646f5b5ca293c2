#pragma once
// A list cell drawn as the style draws it, and the current cell framed
// while the list has the focus: with whole rows selected, the style shows
// no sign of which cell the arrow keys move from.

#include <QStyledItemDelegate>

class FocusMarkDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
