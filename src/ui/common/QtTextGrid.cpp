/*
 * Maps grid coordinates onto a QTableWidget. When the heading is the column header, grid row 0
 * goes to the header's items and the later rows shift up by one; firstBodyRow carries that shift,
 * so both forms share the same code. Writing creates missing items, reading does not.
 */
#include "ui/common/QtTextGrid.h"

#include <QHeaderView>
#include <QTableWidget>
#include <algorithm>

namespace {

QTableWidgetItem* newCellItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    // Cells show text only; the grid is never edited by the user.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

// A header section without an item shows its column number; the heading
// row shows only what was written to it.
void giveEveryColumnAHeadingItem(QTableWidget& table)
{
    for (int col = 0; col < table.columnCount(); ++col) {
        if (!table.horizontalHeaderItem(col))
            table.setHorizontalHeaderItem(col, newCellItem(QString()));
    }
}

} // namespace

int QtTextGrid::ColCount() const { return table_.columnCount(); }
// The heading counts as a row: a table of 10 rows answers 11 with a column header, and an empty
// one still answers 1.
int QtTextGrid::RowCount() const { return table_.rowCount() + firstBodyRow(); }

void QtTextGrid::SetColCount(int count)
{
    table_.setColumnCount(std::max(count, 0));
    if (heading_ == HeadingRow::ColumnHeader)
        giveEveryColumnAHeadingItem(table_);
}

// The reverse of RowCount: with a column header 11 gives 10 table rows, and 0 is held at 0 instead
// of becoming -1.
void QtTextGrid::SetRowCount(int count) { table_.setRowCount(std::max(count - firstBodyRow(), 0)); }

Text QtTextGrid::Cell(int col, int row) const
{
    // Qt returns null for a cell without an item and for an index past the end, so both read as
    // empty text.
    const QTableWidgetItem* item = row < firstBodyRow() ? table_.horizontalHeaderItem(col)
                                                        : table_.item(row - firstBodyRow(), col);
    return item ? item->text().toStdU16String() : Text();
}

void QtTextGrid::SetCell(int col, int row, const Text& text)
{
    // A write outside the grid is dropped; it does not grow the table.
    if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount())
        return;
    const QString value = QString::fromStdU16String(text);
    if (row < firstBodyRow()) {
        if (QTableWidgetItem* item = table_.horizontalHeaderItem(col))
            item->setText(value);
        else
            table_.setHorizontalHeaderItem(col, newCellItem(value));
        return;
    }
    const int tableRow = row - firstBodyRow();
    // An existing item is reused, which keeps any colour or font set on it.
    if (QTableWidgetItem* item = table_.item(tableRow, col)) {
        item->setText(value);
        return;
    }
    table_.setItem(tableRow, col, newCellItem(value));
}

void ShowHeadingRowAsColumnHeader(QTableWidget& table, int rowHeight)
{
    QHeaderView& header = *table.horizontalHeader();
    header.setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A click on a clickable header would select the whole column.
    header.setSectionsClickable(false);
    header.setSectionsMovable(false);
    header.setHighlightSections(false);
    header.setSectionResizeMode(QHeaderView::Fixed);
    header.setMinimumSectionSize(1);
    header.setFixedHeight(rowHeight);
    header.setTextElideMode(Qt::ElideNone);
    giveEveryColumnAHeadingItem(table);
    header.show();
}
