/*
 * Holds the competitor table between refreshes and records what the latest one altered.
 * StartRefresh must come first, since it resets the record; the setters then compare new content
 * with the stored memos and note differences. Changed cells gather in an open row, which becomes
 * part of the record only when another row changes or FinishRow or SetRowCount runs, so one of
 * these must follow the last cell. Writing rows from top to bottom lets neighbouring changes
 * merge.
 */
#include "display/ListRows.h"

#include <algorithm>

#include "display/CompetitorList.h"

namespace {
const Text& Nothing()
{
    static const Text none;
    return none;
}
} // namespace

// One memo for the one row and one column: memos_ must hold rows times columns entries, as At
// relies on it.
ListRows::ListRows() : columns_(1), memos_(1) {}

const Text& ListRows::Heading(int col) const
{
    if (col < 0 || col >= ColCount())
        return Nothing();
    return columns_[static_cast<size_t>(col)].Heading;
}

const Text& ListRows::Cell(int col, int row)
{
    if (col < 0 || row < 0 || col >= ColCount() || row >= rowCount_)
        return Nothing();
    Memo& memo = At(col, row);
    // The text is made on first request and kept. Value stays beside it, so a later SetValue with
    // the same number is still no change.
    if (memo.State == Kind::Unformatted) {
        memo.Shown = columns_[static_cast<size_t>(col)].Source->ValueText(memo.Value);
        memo.State = Kind::Formatted;
    }
    return memo.Shown;
}

void ListRows::StartRefresh()
{
    change_ = ListRowsChange{};
    change_.OldColCount = change_.ColCount = ColCount();
    change_.OldRowCount = change_.RowCount = rowCount_;
    openRow_ = -1;
}

void ListRows::SetColCount(int count)
{
    count = std::max(count, 0);
    const size_t oldCount = columns_.size();
    const size_t newCount = static_cast<size_t>(count);
    // Cells lie row by row, so a new width moves them: going from 2 to 4 columns, row 1, column 1
    // moves from index 3 to index 5.
    std::vector<Memo> memos(static_cast<size_t>(rowCount_) * newCount);
    for (size_t row = 0; row < static_cast<size_t>(rowCount_); ++row)
        for (size_t col = 0; col < std::min(oldCount, newCount); ++col)
            memos[row * newCount + col] = std::move(memos_[row * oldCount + col]);
    memos_ = std::move(memos);
    columns_.resize(newCount);
    change_.ColCount = count;
}

void ListRows::SetRowCount(int count)
{
    // The open row must be in the record before the trimming below, or it could later be added for
    // a row that is gone.
    FinishRow();
    rowCount_ = std::max(count, 0);
    memos_.resize(static_cast<size_t>(rowCount_) * columns_.size());
    change_.RowCount = rowCount_;
    // A run never reaches into rows that are gone.
    const int kept = std::min(change_.OldRowCount, rowCount_);
    // Spans stand in the order written, so those beyond the end are at the back. Shrinking from 10
    // rows to 6 drops a span 8..9 and cuts 4..6 to 4..5.
    while (!change_.Cells.empty() && change_.Cells.back().FirstRow >= kept)
        change_.Cells.pop_back();
    if (!change_.Cells.empty())
        change_.Cells.back().LastRow = std::min(change_.Cells.back().LastRow, kept - 1);
}

void ListRows::SetSource(int col, const ListColumn* source)
{
    Column& column = columns_[static_cast<size_t>(col)];
    if (column.Source == source)
        return;
    for (int row = 0; row < rowCount_; ++row) {
        Memo& memo = At(col, row);
        // Shown as it stands until it is written again, as a grid cell would be.
        if (memo.State == Kind::Unformatted)
            memo.Shown = column.Source->ValueText(memo.Value);
        memo.State = Kind::Stale;
    }
    // Replaced only now, because the loop above still needs the old source to format pending
    // values.
    column.Source = source;
}

void ListRows::SetHeading(int col, const Text& text)
{
    Text& heading = columns_[static_cast<size_t>(col)].Heading;
    if (heading == text)
        return;
    heading = text;
    // A new column's heading is covered by the changed column count. For old columns only the
    // outer bounds are kept: changes in 2 and 5 report 2..5.
    if (col < change_.OldColCount) {
        change_.FirstHeading = change_.FirstHeading < 0 ? col : std::min(change_.FirstHeading, col);
        change_.LastHeading = std::max(change_.LastHeading, col);
    }
}

void ListRows::SetText(int col, int row, const Text& text)
{
    Memo& memo = At(col, row);
    if (memo.State == Kind::Plain && memo.Shown == text)
        return;
    memo.Shown = text;
    memo.State = Kind::Plain;
    NoteChanged(col, row);
}

void ListRows::SetValue(int col, int row, int64_t value)
{
    Memo& memo = At(col, row);
    // In a Plain or Stale cell, Value may be left over from an earlier write, so an equal number
    // there proves nothing and the cell counts as changed.
    if ((memo.State == Kind::Unformatted || memo.State == Kind::Formatted) && memo.Value == value)
        return;
    memo.Value = value;
    memo.State = Kind::Unformatted;
    NoteChanged(col, row);
}

void ListRows::NoteChanged(int col, int row)
{
    // New rows and columns are reported as such, not as changed cells.
    if (row >= change_.OldRowCount || col >= change_.OldColCount)
        return;
    if (row != openRow_) {
        FinishRow();
        openRow_ = row;
        openFirstCol_ = openLastCol_ = col;
        return;
    }
    openFirstCol_ = std::min(openFirstCol_, col);
    openLastCol_ = std::max(openLastCol_, col);
}

void ListRows::FinishRow()
{
    if (openRow_ < 0)
        return;
    std::vector<ListRowsChange::Span>& spans = change_.Cells;
    // Joins a row directly below the last span and widens the columns to cover both: row 3 with
    // columns 1..2 and row 4 with column 5 become rows 3..4, columns 1..5.
    if (!spans.empty() && spans.back().LastRow == openRow_ - 1) {
        ListRowsChange::Span& last = spans.back();
        last.LastRow = openRow_;
        last.FirstCol = std::min(last.FirstCol, openFirstCol_);
        last.LastCol = std::max(last.LastCol, openLastCol_);
    } else {
        spans.push_back({openRow_, openRow_, openFirstCol_, openLastCol_});
    }
    openRow_ = -1;
}
