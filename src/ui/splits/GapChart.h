#pragma once
// The gap of one racer to another along the course as bars, one per
// intermediate and the finish: up and red where behind, down and green
// where ahead, each with its gap written on it. Drawn with QPainter.

#include <QStringList>
#include <QWidget>
#include <optional>
#include <vector>

class GapChart : public QWidget {
    Q_OBJECT
public:
    explicit GapChart(QWidget* parent = nullptr);

    // gaps[i] in ms at the point named points[i]; none where a time is missing.
    void setGaps(const std::vector<std::optional<int32_t>>& gaps, const QStringList& points, const QString& title);
    const std::vector<std::optional<int32_t>>& gaps() const { return gaps_; }

    // Where point i's bar is drawn; empty for a point without a gap.
    QRectF barRect(int i) const;
    static QColor behindColour();
    static QColor aheadColour();

    QSize sizeHint() const override { return {520, 260}; }
    QSize minimumSizeHint() const override { return {120, 100}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF plotArea() const;
    // The largest gap drawn, in ms, and whether bars go below the zero line.
    int32_t scaleMs() const;
    bool anyAhead() const;
    qreal zeroY() const;

    std::vector<std::optional<int32_t>> gaps_;
    QStringList points_;
    QString title_;
};
