#pragma once
// The competitor list as a table with its headings in a header of their own
// shows it: body row r is the competitor in storage slot r + 1. It keeps what
// the last refresh found and says what that refresh changed, and a cell whose
// column makes its text from a number is formatted only when it is asked
// for, so a refresh costs comparisons and a view formats what it shows.

#include <cstdint>
#include <vector>

#include "base/Text.h"

struct ListColumn;

// What one refresh changed. Rows and columns count from 0; the cells are
// those of rows and columns that were there before and after.
struct ListRowsChange {
    int OldColCount = 0;
    int ColCount = 0;
    int OldRowCount = 0;
    int RowCount = 0;
    // The headings that changed, FirstHeading..LastHeading; -1 for none.
    int FirstHeading = -1;
    int LastHeading = -1;
    // Runs of neighbouring rows with changed cells, and the columns the
    // changes of the run lie in.
    struct Span {
        int FirstRow = 0;
        int LastRow = 0;
        int FirstCol = 0;
        int LastCol = 0;
        bool operator==(const Span&) const = default;
    };
    std::vector<Span> Cells;

    bool Empty() const
    {
        return OldColCount == ColCount && OldRowCount == RowCount && FirstHeading < 0 && Cells.empty();
    }
};

class ListRows {
public:
    // One empty column and one empty row: what a list shows before its first refresh.
    ListRows();

    int ColCount() const { return static_cast<int>(columns_.size()); }
    int RowCount() const { return rowCount_; }
    // Empty outside the table.
    const Text& Heading(int col) const;
    const Text& Cell(int col, int row);

    const ListRowsChange& LastChange() const { return change_; }

private:
    friend class CompetitorList;

    enum class Kind : uint8_t {
        Plain,       // Shown is the cell's text
        Unformatted, // Value is known, Shown not made yet
        Formatted,   // Shown is ValueText(Value)
        Stale,       // Shown is from another column: matches nothing, so the next write sets it
    };
    struct Memo {
        Text Shown;
        int64_t Value = 0;
        Kind State = Kind::Plain;
    };
    struct Column {
        const ListColumn* Source = nullptr;
        Text Heading;
    };
    Memo& At(int col, int row) { return memos_[static_cast<size_t>(row) * columns_.size() + static_cast<size_t>(col)]; }

    void StartRefresh();
    void SetColCount(int count);
    void SetRowCount(int count);
    // The column that fills col from now on; cells another one made go stale.
    void SetSource(int col, const ListColumn* source);
    void SetHeading(int col, const Text& text);
    // Each compares first and notes a change only when there is one.
    void SetText(int col, int row, const Text& text);
    void SetValue(int col, int row, int64_t value);
    void NoteChanged(int col, int row);
    // Ends the run of changed cells of the row last written.
    void FinishRow();

    std::vector<Column> columns_;
    int rowCount_ = 1;
    // Row by row, as a refresh writes them.
    std::vector<Memo> memos_;
    ListRowsChange change_;
    // The row being written and its changed columns.
    int openRow_ = -1;
    int openFirstCol_ = -1;
    int openLastCol_ = -1;
};
