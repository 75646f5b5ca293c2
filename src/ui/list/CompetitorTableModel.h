#pragma once
// The competitor list as a table model over the rows the list logic keeps:
// a refresh tells the views only what changed, and a cell's text is made
// when a view asks for it. Row r is the competitor in storage slot r + 1;
// the headings are the horizontal header.

#include <QAbstractTableModel>
#include <vector>

#include "display/CompetitorMarks.h"
#include "display/ListRows.h"

class CompetitorTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit CompetitorTableModel(QObject* parent = nullptr);

    // What the list logic refreshes; showChange then tells the views.
    ListRows& rows() { return rows_; }
    void showChange();
    // One mark per storage slot, index 0 unused, as ListRowMarks gives them;
    // a slot beyond them is unmarked.
    void setMarks(const std::vector<RowMark>& marks);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    // Formats a cell the first time it is read.
    mutable ListRows rows_;
    // What the views were last told, which the rows run ahead of while a change is told.
    int shownRows_ = 1;
    int shownColumns_ = 1;
    std::vector<RowMark> marks_; // by row
};
