/*
 * Draws gaps as bars on a zero line, deriving all positions afresh from the widget's size and the
 * stored gaps. setGaps stores the data and asks for a repaint; paintEvent then takes each bar from
 * barRect, which combines plotArea, scaleMs and zeroY. A single negative gap moves the zero line
 * from the bottom of the plot to its middle, so the bars then have half the height to grow in.
 */
#include "ui/splits/GapChart.h"

#include <QPainter>
#include <algorithm>
#include <cstdlib>

#include "race/TimeTexts.h"

namespace {
constexpr int TitleHeight = 24;
constexpr int LabelHeight = 22;
constexpr int Side = 16;
constexpr int32_t SmallestScaleMs = 100; // a chart of ties still has a scale
} // namespace

GapChart::GapChart(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("gapChart"));
    // Qt no longer clears the background, so paintEvent has to fill the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void GapChart::setGaps(const std::vector<std::optional<int32_t>>& gaps, const QStringList& points, const QString& title)
{
    gaps_ = gaps;
    points_ = points;
    title_ = title;
    setAccessibleName(title);
    update();
}

QColor GapChart::behindColour() { return QColor(0xc8, 0x3c, 0x2c); }
QColor GapChart::aheadColour() { return QColor(0x2e, 0x8b, 0x57); }

QRectF GapChart::plotArea() const
{
    // At a height of 260 the plot runs from 46 to 216. The label row above it holds the text of
    // the tallest rising bar, the first row below that of the longest falling bar, and the last
    // row, 238 to 260, the point names.
    return QRectF(Side, TitleHeight + LabelHeight, width() - 2 * Side, height() - TitleHeight - 3 * LabelHeight);
}

int32_t GapChart::scaleMs() const
{
    // Starting above zero also keeps barRect from dividing by zero when there are no gaps or only
    // ties.
    int32_t largest = SmallestScaleMs;
    for (const std::optional<int32_t>& gap : gaps_)
        if (gap)
            largest = std::max(largest, std::abs(*gap));
    return largest;
}

bool GapChart::anyAhead() const
{
    return std::any_of(gaps_.begin(), gaps_.end(), [](const std::optional<int32_t>& gap) { return gap && *gap < 0; });
}

qreal GapChart::zeroY() const
{
    const QRectF plot = plotArea();
    return anyAhead() ? plot.center().y() : plot.bottom();
}

QRectF GapChart::barRect(int i) const
{
    if (i < 0 || i >= static_cast<int>(gaps_.size()) || !gaps_[static_cast<size_t>(i)])
        return {};
    const QRectF plot = plotArea();
    const qreal slot = plot.width() / static_cast<qreal>(gaps_.size());
    const qreal half = anyAhead() ? plot.height() / 2 : plot.height();
    // With gaps of 1500 and -500 in a plot 170 high, half is 85: the first bar rises 85, the
    // second falls about 28.
    const qreal length = half * std::abs(*gaps_[static_cast<size_t>(i)]) / scaleMs();
    const qreal left = plot.left() + slot * i + slot * 0.2;
    const qreal zero = zeroY();
    return *gaps_[static_cast<size_t>(i)] >= 0 ? QRectF(left, zero - length, slot * 0.6, length)
                                                : QRectF(left, zero, slot * 0.6, length);
}

void GapChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(0, 0, width(), TitleHeight), Qt::AlignCenter, title_);
    const QRectF plot = plotArea();
    const qreal slot = gaps_.empty() ? 0 : plot.width() / static_cast<qreal>(gaps_.size());
    for (int i = 0; i < static_cast<int>(gaps_.size()); ++i) {
        const qreal left = plot.left() + slot * i;
        const QString name = i < points_.size() ? points_.at(i) : QString();
        painter.setPen(Qt::black);
        painter.drawText(QRectF(left, plot.bottom() + LabelHeight, slot, LabelHeight), Qt::AlignCenter, name);
        const QRectF bar = barRect(i);
        // A tie also has an empty rectangle, of no height, so the gap itself decides whether the
        // dash is drawn.
        if (bar.isEmpty() && !gaps_[static_cast<size_t>(i)]) {
            painter.setPen(Qt::gray);
            painter.drawText(QRectF(left, zeroY() - LabelHeight, slot, LabelHeight), Qt::AlignCenter, QStringLiteral("-"));
            continue;
        }
        const int32_t gap = *gaps_[static_cast<size_t>(i)];
        painter.fillRect(bar, gap >= 0 ? behindColour() : aheadColour());
        // The gap above a bar that rises, below one that falls.
        const QRectF label = gap >= 0 ? QRectF(left, bar.top() - LabelHeight, slot, LabelHeight)
                                      : QRectF(left, bar.bottom(), slot, LabelHeight);
        painter.setPen(Qt::black);
        painter.drawText(label, Qt::AlignCenter, QString::fromStdU16String(FormatDifference(gap)));
    }
    // Drawn last, so that the bars do not cover the line.
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLine(QPointF(plot.left(), zeroY()), QPointF(plot.right(), zeroY()));
}
