#pragma once
// The text-grid interface over a QTableWidget, so display logic written
// against TextGrid drives the real widgets. Items are created on demand.

#include "race/TextGrid.h"

class QTableWidget;

class QtTextGrid : public TextGrid {
public:
    explicit QtTextGrid(QTableWidget& table) : table_(table) {}
    int ColCount() const override;
    int RowCount() const override;
    void SetColCount(int count) override;
    void SetRowCount(int count) override;
    Text Cell(int col, int row) const override;
    void SetCell(int col, int row, const Text& text) override;

private:
    QTableWidget& table_;
};
