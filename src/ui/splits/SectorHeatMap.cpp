/*
 * Paints a grid of ranks under a title and a row of sector names, with the racers' names at the
 * left. setRows replaces the data and schedules a repaint; paintEvent places names and cells alike
 * through cellRect, so both follow the widget's size, and fills the cells by colourOfRank.
 */
#include "ui/splits/SectorHeatMap.h"

#include <QPainter>
#include <algorithm>

namespace {
constexpr int TitleHeight = 24;
constexpr int HeaderHeight = 20;
constexpr int NameWidth = 150;
constexpr int Side = 8;
constexpr int RowsShown = 10; // the cells keep their size with fewer racers
} // namespace

SectorHeatMap::SectorHeatMap(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("sectorHeatMap"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SectorHeatMap::setRows(const std::vector<Row>& rows, const QStringList& sectors, const QString& title)
{
    rows_ = rows;
    sectors_ = sectors;
    title_ = title;
    setAccessibleName(title);
    update();
}

QColor SectorHeatMap::colourOfRank(int32_t rank)
{
    if (rank <= 0)
        return QColor(0xd8, 0xd8, 0xd8);
    // Green at 1, yellow at 5, red from 10 on.
    const qreal t = std::clamp((rank - 1) / 9.0, 0.0, 1.0);
    // Rank 4 gives t = 3/9, two thirds of the way from green to yellow; rank 7 gives 6/9, one
    // third of the way from yellow to red. The clamp keeps ranks above 10 at plain red.
    const QColor green(0x3c, 0xb4, 0x4b), yellow(0xf2, 0xd0, 0x24), red(0xd6, 0x3a, 0x2a);
    // In 8 bits a channel, as an image holds it.
    const auto mix = [](const QColor& a, const QColor& b, qreal f) {
        return QColor(QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * f, a.greenF() + (b.greenF() - a.greenF()) * f,
                                       a.blueF() + (b.blueF() - a.blueF()) * f)
                          .rgb());
    };
    return t < 0.5 ? mix(green, yellow, t * 2) : mix(yellow, red, (t - 0.5) * 2);
}

QRectF SectorHeatMap::cellRect(int row, int sector) const
{
    // At least one column, so that an empty sector list does not divide by zero.
    const qreal columns = std::max<qsizetype>(1, sectors_.size());
    const qreal cellWidth = (width() - NameWidth - 2 * Side) / columns;
    // A height of 300 gives cells of 24.8. Insetting each by one pixel below leaves two pixels of
    // white between neighbours.
    const qreal cellHeight = (height() - TitleHeight - HeaderHeight - Side) / static_cast<qreal>(RowsShown);
    return QRectF(Side + NameWidth + cellWidth * sector, TitleHeight + HeaderHeight + cellHeight * row, cellWidth,
                  cellHeight)
        .adjusted(1, 1, -1, -1);
}

void SectorHeatMap::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(0, 0, width(), TitleHeight), Qt::AlignCenter, title_);
    for (int s = 0; s < sectors_.size(); ++s) {
        const QRectF cell = cellRect(0, s);
        painter.drawText(QRectF(cell.left(), TitleHeight, cell.width(), HeaderHeight), Qt::AlignCenter, sectors_.at(s));
    }
    // The grid has height for RowsShown rows, so further ones are left out.
    for (int r = 0; r < static_cast<int>(rows_.size()) && r < RowsShown; ++r) {
        const Row& row = rows_[static_cast<size_t>(r)];
        const QRectF first = cellRect(r, 0);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(Side, first.top(), NameWidth - 4, first.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         row.racer);
        // Bounded by both lists: a rank without a sector name has no column, and a short rank list
        // leaves its cells white.
        for (int s = 0; s < static_cast<int>(row.ranks.size()) && s < sectors_.size(); ++s) {
            const QRectF cell = cellRect(r, s);
            const int32_t rank = row.ranks[static_cast<size_t>(s)];
            painter.fillRect(cell, colourOfRank(rank));
            if (rank > 0)
                painter.drawText(cell, Qt::AlignCenter, QString::number(rank));
        }
    }
}
