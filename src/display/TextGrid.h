#pragma once
// A grid of texts that display logic writes into: a QTableWidget adapter in
// the shell, a plain in-memory grid in tests. Columns and rows count from 0,
// cells are addressed (column, row).

#include <cstdint>
#include <vector>

#include "base/Text.h"

class TextGrid {
public:
    virtual ~TextGrid() = default;
    virtual int ColCount() const = 0;
    virtual int RowCount() const = 0;
    virtual void SetColCount(int count) = 0;
    virtual void SetRowCount(int count) = 0;
    virtual Text Cell(int col, int row) const = 0;
    virtual void SetCell(int col, int row, const Text& text) = 0;
    // Whether the cell holds text; a grid that can compare in place saves
    // the copy Cell makes, once for every cell of every rebuild.
    virtual bool CellIs(int col, int row, const Text& text) const { return Cell(col, row) == text; }
};

class MemoryTextGrid : public TextGrid {
public:
    MemoryTextGrid(int cols = 1, int rows = 1);
    int ColCount() const override { return cols_; }
    int RowCount() const override { return rows_; }
    void SetColCount(int count) override;
    void SetRowCount(int count) override;
    Text Cell(int col, int row) const override;
    void SetCell(int col, int row, const Text& text) override;
    bool CellIs(int col, int row, const Text& text) const override;

    // How many cells were written since construction: shows that unchanged cells are left alone.
    int64_t Writes() const { return writes_; }

private:
    int cols_;
    int rows_;
    std::vector<std::vector<Text>> cells_; // [row][col]
    int64_t writes_ = 0;
};

// Writes text into the cell only when it differs from what the cell holds.
void SetCellIfChanged(TextGrid& grid, int col, int row, const Text& text);
