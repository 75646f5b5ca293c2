#pragma once
// What a table shows, read through its model as a view reads it: the same
// for a table of items and a view over a model of its own.

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QString>

inline int RowCount(const QAbstractItemView& view) { return view.model()->rowCount(); }
inline int ColumnCount(const QAbstractItemView& view) { return view.model()->columnCount(); }

inline QString CellText(const QAbstractItemView& view, int row, int col)
{
    return view.model()->index(row, col).data().toString();
}

inline QVariant CellData(const QAbstractItemView& view, int row, int col, int role)
{
    return view.model()->index(row, col).data(role);
}

// The text in the column's header section.
inline QString HeadingText(const QAbstractItemView& view, int col)
{
    return view.model()->headerData(col, Qt::Horizontal).toString();
}

// Makes the cell current as the table's own setCurrentCell does.
inline void SetCurrentCell(QAbstractItemView& view, int row, int col)
{
    view.setCurrentIndex(view.model()->index(row, col));
}
