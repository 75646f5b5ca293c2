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

ListRows::ListRows() : columns_(1)
{
    columns_[0].Memos.resize(1);
}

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
    Column& column = columns_[static_cast<size_t>(col)];
    Memo& memo = column.Memos[static_cast<size_t>(row)];
    if (memo.State == Kind::Unformatted) {
        memo.Shown = column.Source->ValueText(memo.Value);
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
    columns_.resize(static_cast<size_t>(count));
    for (Column& column : columns_)
        column.Memos.resize(static_cast<size_t>(rowCount_));
    change_.ColCount = count;
}

void ListRows::SetRowCount(int count)
{
    FinishRow();
    rowCount_ = std::max(count, 0);
    for (Column& column : columns_)
        column.Memos.resize(static_cast<size_t>(rowCount_));
    change_.RowCount = rowCount_;
    // A run never reaches into rows that are gone.
    const int kept = std::min(change_.OldRowCount, rowCount_);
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
    for (Memo& memo : column.Memos) {
        // Shown as it stands until it is written again, as a grid cell would be.
        if (memo.State == Kind::Unformatted)
            memo.Shown = column.Source->ValueText(memo.Value);
        memo.State = Kind::Stale;
    }
    column.Source = source;
}

void ListRows::SetHeading(int col, const Text& text)
{
    Text& heading = columns_[static_cast<size_t>(col)].Heading;
    if (heading == text)
        return;
    heading = text;
    if (col < change_.OldColCount) {
        change_.FirstHeading = change_.FirstHeading < 0 ? col : std::min(change_.FirstHeading, col);
        change_.LastHeading = std::max(change_.LastHeading, col);
    }
}

void ListRows::SetText(int col, int row, const Text& text)
{
    Memo& memo = columns_[static_cast<size_t>(col)].Memos[static_cast<size_t>(row)];
    if (memo.State == Kind::Plain && memo.Shown == text)
        return;
    memo.Shown = text;
    memo.State = Kind::Plain;
    NoteChanged(col, row);
}

void ListRows::SetValue(int col, int row, int64_t value)
{
    Memo& memo = columns_[static_cast<size_t>(col)].Memos[static_cast<size_t>(row)];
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
