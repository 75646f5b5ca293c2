#pragma once
// The text-grid interface over a QTableWidget, so display logic written
// against TextGrid drives the real widgets. Items are created on demand.

#include "display/TextGrid.h"

class QTableWidget;

// Where grid row 0 lives: the table's first row, or the table's column
// header, which stays in view while the rows scroll and is never selected.
// In the second form grid row r is table row r - 1.
enum class HeadingRow { FirstTableRow, ColumnHeader };

class QtTextGrid : public TextGrid {
public:
    explicit QtTextGrid(QTableWidget& table, HeadingRow heading = HeadingRow::FirstTableRow)
        : table_(table), heading_(heading)
    {
    }
    int ColCount() const override;
    int RowCount() const override;
    void SetColCount(int count) override;
    void SetRowCount(int count) override;
    Text Cell(int col, int row) const override;
    void SetCell(int col, int row, const Text& text) override;

private:
    // The rows of the table below the heading, in grid rows.
    int firstBodyRow() const { return heading_ == HeadingRow::ColumnHeader ? 1 : 0; }

    QTableWidget& table_;
    HeadingRow heading_;
};

// Shows the table's column header as the heading row of a QtTextGrid made
// with HeadingRow::ColumnHeader: as high as a row, left-aligned, fixed.
void ShowHeadingRowAsColumnHeader(QTableWidget& table, int rowHeight);
