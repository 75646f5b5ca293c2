#pragma once
// The sector ranks of the run's top ten as a grid of coloured cells: green
// for the best of a sector, through yellow, to red from tenth on; grey where
// a racer has no time for the sector. Drawn with QPainter.

#include <QStringList>
#include <QWidget>
#include <vector>

class SectorHeatMap : public QWidget {
    Q_OBJECT
public:
    struct Row {
        QString racer;
        std::vector<int32_t> ranks; // per sector, 0: none
    };
    explicit SectorHeatMap(QWidget* parent = nullptr);

    void setRows(const std::vector<Row>& rows, const QStringList& sectors, const QString& title);
    const std::vector<Row>& rows() const { return rows_; }

    // Where the cell of row and sector is drawn.
    QRectF cellRect(int row, int sector) const;
    static QColor colourOfRank(int32_t rank);

    QSize sizeHint() const override { return {520, 300}; }
    QSize minimumSizeHint() const override { return {120, 100}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<Row> rows_;
    QStringList sectors_;
    QString title_;
};
