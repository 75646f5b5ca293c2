#pragma once
// How a board cell is drawn: background and selection across the whole
// cell, a line under it, and the text clipped a small gap short of the
// cell's right edge, so a long team name never runs up against the class
// beside it. Section labels span their empty row (see ApplyBoardSpans) and
// so are never cut. Texts are drawn from pixmaps made once (TextPixmapCache),
// so a board in large type repaints fast.

#include <QHash>
#include <QStyledItemDelegate>

#include "ui/common/TextPixmapCache.h"

class QTableWidget;

// A text the board draws in a cell without changing the cell's own text
// (the running time on the On Course lines): right-aligned, and only where
// the cell's own text leaves room.
constexpr int BoardOverlayRole = Qt::UserRole + 1;
// The grid's property naming its first result column (times, ranks, gaps).
constexpr char BoardFirstResultColumnProperty[] = "boardFirstResultColumn";

class BoardCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Pixels kept free at the right end of every cell for a font.
    static int textGap(const QFont& font);
    const TextPixmapCache& texts() const { return texts_; }
    void clearTexts()
    {
        texts_.clear();
        widths_.clear();
    }
    // The text as drawn in width pixels: whole when it fits, else cut with "…".
    QString fitted(const QString& text, const QFont& font, int width) const;

protected:
    virtual QColor lineColour(const QStyleOptionViewItem& option) const;

private:
    mutable TextPixmapCache texts_;
    mutable QHash<QString, int> widths_; // by font key and text

};

// The section label rows ("Start Gate", "On Course", "Finished", "Leaders")
// run across every column of a 20-row board; any other shape has no spans.
void ApplyBoardSpans(QTableWidget& grid);
