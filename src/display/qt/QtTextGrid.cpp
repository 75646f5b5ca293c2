/*
 * Passes the grid calls on to a QTableWidget, turning the (col, row) order used here into Qt's
 * (row, column). A cell without an item reads as empty text; the first write to it creates the
 * item, and later writes only change that item's text.
 */
#include "display/qt/QtTextGrid.h"

#include <QTableWidget>

int QtTextGrid::ColCount() const { return table_.columnCount(); }
int QtTextGrid::RowCount() const { return table_.rowCount(); }
void QtTextGrid::SetColCount(int count) { table_.setColumnCount(count); }
void QtTextGrid::SetRowCount(int count) { table_.setRowCount(count); }

Text QtTextGrid::Cell(int col, int row) const
{
    const QTableWidgetItem* item = table_.item(row, col);
    return item ? item->text().toStdU16String() : Text();
}

void QtTextGrid::SetCell(int col, int row, const Text& text)
{
    // With 3 columns, col 2 is written and col 3 is ignored.
    if (col < 0 || row < 0 || col >= table_.columnCount() || row >= table_.rowCount())
        return;
    QTableWidgetItem* item = table_.item(row, col);
    const QString value = QString::fromStdU16String(text);
    if (item) {
        item->setText(value);
        return;
    }
    item = new QTableWidgetItem(value);
    // Cells show text only; the grid is never edited by the user.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    // The table owns the item from here on.
    table_.setItem(row, col, item);
}
