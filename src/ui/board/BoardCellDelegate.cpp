#include "ui/board/BoardCellDelegate.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QTableWidget>
#include <algorithm>

#include "display/TimingBoard.h"

namespace {
constexpr int SectionRows[] = {1, 4, 9, 14};
}

int BoardCellDelegate::textGap(const QFont& font)
{
    return std::max(3, QFontMetrics(font).averageCharWidth() / 2);
}

QColor BoardCellDelegate::lineColour(const QStyleOptionViewItem& option) const
{
    return option.palette.color(QPalette::Mid);
}

QString BoardCellDelegate::fitted(const QString& text, const QFont& font, int width) const
{
    const QString key = font.key() + QChar(0x1f) + text;
    auto found = widths_.constFind(key);
    if (found == widths_.constEnd()) {
        // Bounded: a race day has a few thousand texts at a few sizes.
        if (widths_.size() > 20000)
            widths_.clear();
        found = widths_.insert(key, QFontMetrics(font).horizontalAdvance(text));
    }
    if (*found <= width)
        return text;
    // Cut where it ends, so the reader sees that it goes on; the padding of
    // the timing program's right-aligned times is no part of the text.
    return QFontMetrics(font).elidedText(text.trimmed(), Qt::ElideRight, width);
}

void BoardCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();

    // The cell without its text: background, selection, focus. A plain
    // cell has none of them on the view's own background, and most cells
    // of a board are plain.
    const QString text = opt.text;
    opt.text.clear();
    const bool plain = !(opt.state & (QStyle::State_Selected | QStyle::State_HasFocus))
        && opt.backgroundBrush.style() == Qt::NoBrush && !(opt.features & QStyleOptionViewItem::Alternate);
    if (!plain)
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    if (!text.isEmpty()) {
        // The style's text box less its margin, without laying the text out
        // to measure it (the text is aligned within the box either way).
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        QRect textRect = opt.rect.adjusted(margin, 0, -margin, 0);
        textRect.setRight(std::min(textRect.right(), opt.rect.right() - textGap(opt.font)));
        if (textRect.width() > 0) {
            const QPalette::ColorGroup group = opt.state & QStyle::State_Enabled ? QPalette::Normal
                                                                                  : QPalette::Disabled;
            const bool selected = opt.state & QStyle::State_Selected;
            const Qt::Alignment alignment = QStyle::visualAlignment(opt.direction, opt.displayAlignment);
            texts_.draw(*painter, textRect, static_cast<int>(alignment) | Qt::TextSingleLine,
                        fitted(text, opt.font, textRect.width()), opt.font,
                        opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        }
    }

    const QString overlay = index.data(BoardOverlayRole).toString();
    if (!overlay.isEmpty()) {
        QRect area = opt.rect.adjusted(0, 0, -textGap(opt.font), 0);
        const int own = text.isEmpty() ? 0 : QFontMetrics(opt.font).horizontalAdvance(text) + 2 * textGap(opt.font);
        area.setLeft(area.left() + own);
        if (area.width() > 0) {
            QFont italic = opt.font;
            italic.setItalic(true);
            texts_.draw(*painter, area, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, overlay, italic,
                        opt.palette.color(QPalette::Text));
        }
    }

    painter->save();
    painter->setPen(lineColour(option));
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
}

void ApplyBoardSpans(QTableWidget& grid)
{
    const bool board = grid.rowCount() == TimingRowsPerBoard && grid.columnCount() > 1;
    for (const int row : SectionRows) {
        if (row >= grid.rowCount())
            continue;
        const int want = board ? grid.columnCount() : 1;
        if (grid.columnSpan(row, 0) != want)
            grid.setSpan(row, 0, 1, want);
    }
}
