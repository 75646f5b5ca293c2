/*
 * Keeps a grid of texts in memory, with cells_ held at rows_ rows of cols_ texts by the two
 * resizing methods. Reads outside it give an empty text and writes there are dropped.
 */
#include "display/TextGrid.h"

// Virtual calls in a constructor run this class's own setters.
MemoryTextGrid::MemoryTextGrid(int cols, int rows) : cols_(0), rows_(0)
{
    SetColCount(cols);
    SetRowCount(rows);
}

// Texts in removed columns are lost; added columns start empty.
void MemoryTextGrid::SetColCount(int count)
{
    cols_ = count < 0 ? 0 : count;
    for (auto& row : cells_)
        row.resize(static_cast<size_t>(cols_));
}

void MemoryTextGrid::SetRowCount(int count)
{
    rows_ = count < 0 ? 0 : count;
    cells_.resize(static_cast<size_t>(rows_), std::vector<Text>(static_cast<size_t>(cols_)));
}

Text MemoryTextGrid::Cell(int col, int row) const
{
    if (col < 0 || row < 0 || col >= cols_ || row >= rows_)
        return {};
    return cells_[static_cast<size_t>(row)][static_cast<size_t>(col)];
}

bool MemoryTextGrid::CellIs(int col, int row, const Text& text) const
{
    // Agrees with Cell, which returns an empty text out here.
    if (col < 0 || row < 0 || col >= cols_ || row >= rows_)
        return text.empty();
    return cells_[static_cast<size_t>(row)][static_cast<size_t>(col)] == text;
}

void MemoryTextGrid::SetCell(int col, int row, const Text& text)
{
    if (col < 0 || row < 0 || col >= cols_ || row >= rows_)
        return;
    cells_[static_cast<size_t>(row)][static_cast<size_t>(col)] = text;
    // Counts a write even when the text is unchanged.
    ++writes_;
}

void SetCellIfChanged(TextGrid& grid, int col, int row, const Text& text)
{
    if (!grid.CellIs(col, row, text))
        grid.SetCell(col, row, text);
}
