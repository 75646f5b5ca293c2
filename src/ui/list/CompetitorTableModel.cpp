/*
 * Serves the list logic's rows to Qt views and keeps what the views have been told apart from the
 * data itself. After a refresh of rows(), showChange brings the told row and column counts up to
 * date and then signals the cells and headings that changed. Marks travel separately: setMarks
 * stores one per shown row, and data turns it into a colour and a bold font.
 */
#include "ui/list/CompetitorTableModel.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <algorithm>

namespace {
// Matches in pale yellow, followed competitors in pale blue and bold.
const QColor FindColour(255, 236, 140);
const QColor FollowColour(190, 220, 255);
} // namespace

// The counts are read from rows_, which the class declares before them and which is therefore
// built first.
CompetitorTableModel::CompetitorTableModel(QObject* parent)
    : QAbstractTableModel(parent), shownRows_(rows_.RowCount()), shownColumns_(rows_.ColCount()),
      marks_(static_cast<size_t>(shownRows_))
{
}

void CompetitorTableModel::showChange()
{
    const ListRowsChange& change = rows_.LastChange();
    // The count moves between the begin and end calls, so a view that asks during the begin signal
    // still gets the old size. Columns are settled before rows.
    if (change.ColCount < shownColumns_) {
        beginRemoveColumns(QModelIndex(), change.ColCount, shownColumns_ - 1);
        shownColumns_ = change.ColCount;
        endRemoveColumns();
    } else if (change.ColCount > shownColumns_) {
        beginInsertColumns(QModelIndex(), shownColumns_, change.ColCount - 1);
        shownColumns_ = change.ColCount;
        endInsertColumns();
    }
    if (change.RowCount < shownRows_) {
        beginRemoveRows(QModelIndex(), change.RowCount, shownRows_ - 1);
        shownRows_ = change.RowCount;
        marks_.resize(static_cast<size_t>(shownRows_));
        endRemoveRows();
    } else if (change.RowCount > shownRows_) {
        beginInsertRows(QModelIndex(), shownRows_, change.RowCount - 1);
        shownRows_ = change.RowCount;
        marks_.resize(static_cast<size_t>(shownRows_));
        endInsertRows();
    }
    // Only cells that were there before and still are need a change signal; the insertion has
    // announced the others. Growing from 10 to 12 rows keeps 10, so a span over rows 8 to 11 is
    // told as 8 to 9.
    const int keptColumns = std::min(change.OldColCount, shownColumns_);
    const int keptRows = std::min(change.OldRowCount, shownRows_);
    if (change.FirstHeading >= 0 && change.FirstHeading < keptColumns)
        emit headerDataChanged(Qt::Horizontal, change.FirstHeading, std::min(change.LastHeading, keptColumns - 1));
    for (const ListRowsChange::Span& span : change.Cells) {
        if (span.FirstRow >= keptRows || span.FirstCol >= keptColumns)
            continue;
        emit dataChanged(index(span.FirstRow, span.FirstCol),
                         index(std::min(span.LastRow, keptRows - 1), std::min(span.LastCol, keptColumns - 1)),
                         {Qt::DisplayRole, Qt::EditRole});
    }
}

void CompetitorTableModel::setMarks(const std::vector<RowMark>& marks)
{
    if (shownColumns_ == 0)
        return;
    // Neighbouring changed rows are told as one range.
    int first = -1;
    // Closes the open range at the given row, if there is one. With rows 2, 3 and 5 changed, row 4
    // tells 2 to 3 and row 6, or the end of the loop, tells 5.
    const auto tell = [this, &first](int last) {
        if (first >= 0)
            emit dataChanged(index(first, 0), index(last, shownColumns_ - 1), {Qt::BackgroundRole, Qt::FontRole});
        first = -1;
    };
    for (int row = 0; row < shownRows_; ++row) {
        const size_t slot = static_cast<size_t>(row) + 1;
        const RowMark mark = slot < marks.size() ? marks[slot] : RowMark{};
        RowMark& shown = marks_[static_cast<size_t>(row)];
        if (shown == mark) {
            tell(row - 1);
            continue;
        }
        shown = mark;
        if (first < 0)
            first = row;
    }
    tell(shownRows_ - 1);
}

int CompetitorTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shownRows_; }

int CompetitorTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : shownColumns_;
}

QVariant CompetitorTableModel::data(const QModelIndex& index, int role) const
{
    // Checked against the told counts, not those of rows_, which may already differ in the middle
    // of showChange.
    if (!index.isValid() || index.row() >= shownRows_ || index.column() >= shownColumns_)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return QString::fromStdU16String(rows_.Cell(index.column(), index.row()));
    case Qt::BackgroundRole: {
        const RowMark& mark = marks_[static_cast<size_t>(index.row())];
        // A match hides the colour of a followed competitor, but the font role still makes that
        // row bold.
        if (mark.Found)
            return QBrush(FindColour);
        if (mark.Followed)
            return QBrush(FollowColour);
        return {};
    }
    case Qt::FontRole: {
        if (!marks_[static_cast<size_t>(index.row())].Followed)
            return {};
        // Only the weight is set: the rest is the list's own font.
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    default:
        return {};
    }
}

QVariant CompetitorTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role != Qt::DisplayRole || section < 0 || section >= shownColumns_)
        return {};
    return QString::fromStdU16String(rows_.Heading(section));
}

Qt::ItemFlags CompetitorTableModel::flags(const QModelIndex& index) const
{
    // Cells show text only; the list is never edited by the user.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
