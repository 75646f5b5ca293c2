/*
 * Draws a board cell in layers: first the style's own cell without text, then the text clipped to
 * its share, then an optional overlay in italics at the right, and last the line along the bottom.
 * The overlay comes from the model under BoardOverlayRole and gives way to the cell's own text.
 * ApplyBoardSpans works on the grid itself and lets the section rows run across all columns.
 */
#include "ui/BoardCellDelegate.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QTableWidget>
#include <algorithm>

#include "display/TimingBoard.h"

namespace {
// Grid rows counted from 0.
constexpr int SectionRows[] = {1, 4, 9, 14};
}

// Half an average character, but at least 3 pixels: a width of 12 gives 6, a width of 4 gives 3.
int BoardCellDelegate::textGap(const QFont& font)
{
    return std::max(3, QFontMetrics(font).averageCharWidth() / 2);
}

QColor BoardCellDelegate::lineColour(const QStyleOptionViewItem& option) const
{
    return option.palette.color(QPalette::Mid);
}

void BoardCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();

    // The cell without its text: background, selection, focus.
    const QString text = opt.text;
    opt.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    if (!text.isEmpty()) {
        // The text goes back in before the style is asked, because the text rectangle depends on
        // it.
        opt.text = text;
        QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        textRect.adjust(margin, 0, -margin, 0);
        // Keeps right-aligned text off the cell's edge by the same gap the overlay keeps.
        textRect.setRight(std::min(textRect.right(), opt.rect.right() - textGap(opt.font)));
        if (textRect.width() > 0) {
            painter->save();
            painter->setClipRect(textRect);
            painter->setFont(opt.font);
            const QPalette::ColorGroup group = opt.state & QStyle::State_Enabled ? QPalette::Normal
                                                                                  : QPalette::Disabled;
            const bool selected = opt.state & QStyle::State_Selected;
            painter->setPen(opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
            painter->drawText(textRect, static_cast<int>(opt.displayAlignment) | Qt::TextSingleLine, text);
            painter->restore();
        }
    }

    const QString overlay = index.data(BoardOverlayRole).toString();
    if (!overlay.isEmpty()) {
        QRect area = opt.rect.adjusted(0, 0, -textGap(opt.font), 0);
        // Room for the cell's own text and a gap on both sides: text 40 pixels wide with a gap of
        // 5 moves the overlay's left edge 50 pixels in. If nothing is left, the overlay is not
        // drawn.
        const int own = text.isEmpty() ? 0 : QFontMetrics(opt.font).horizontalAdvance(text) + 2 * textGap(opt.font);
        area.setLeft(area.left() + own);
        if (area.width() > 0) {
            painter->save();
            painter->setClipRect(area);
            QFont italic = opt.font;
            italic.setItalic(true);
            painter->setFont(italic);
            painter->setPen(opt.palette.color(QPalette::Text));
            painter->drawText(area, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, overlay);
            painter->restore();
        }
    }

    // Drawn last so that neither background nor selection covers it.
    painter->save();
    painter->setPen(lineColour(option));
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
}

void ApplyBoardSpans(QTableWidget& grid)
{
    // Spans belong to a full board with more than one column. In a grid of another size they are
    // taken back to a single cell.
    const bool board = grid.rowCount() == TimingRowsPerBoard && grid.columnCount() > 1;
    for (const int row : SectionRows) {
        if (row >= grid.rowCount())
            continue;
        const int want = board ? grid.columnCount() : 1;
        // Setting a span just when it differs makes repeated calls cheap.
        if (grid.columnSpan(row, 0) != want)
            grid.setSpan(row, 0, 1, want);
    }
}
