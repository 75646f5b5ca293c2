/*
 * Presents a split analysis as a table: bib and name, then a column per point, per sector and per
 * speed trap. setAnalysis copies the analysis and looks up the racers' texts in the race state, so
 * bibs_ and names_ run parallel to analysis_.Rows. columnAt alone translates a column number into
 * a kind and an offset, and cells and headings both rely on it. The view and the page read the
 * results through data and headerData.
 */
#include "ui/splits/SplitsTableModel.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <algorithm>
#include <limits>

#include "display/SplitCharts.h"
#include "race/TimeTexts.h"

namespace {
QString toQString(const Text& text) { return QString::fromStdU16String(text); }
} // namespace

SplitsTableModel::SplitsTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void SplitsTableModel::setAnalysis(const SplitAnalysis& analysis, const RaceState& state)
{
    // The same racers in the same columns: the cells change and the view
    // keeps its selection and scroll; anything else starts the table anew.
    const bool sameShape = analysis.Run == analysis_.Run && analysis.Intervals == analysis_.Intervals
        && analysis.Traps == analysis_.Traps && analysis.Rows.size() == analysis_.Rows.size()
        && std::equal(analysis.Rows.begin(), analysis.Rows.end(), analysis_.Rows.begin(),
                      [](const SplitRow& a, const SplitRow& b) { return a.CompID == b.CompID; });
    // Qt wants the reset announced before the data changes, so the shapes are compared while
    // analysis_ still holds the old rows.
    if (!sameShape)
        beginResetModel();
    analysis_ = analysis;
    bibs_.clear();
    names_.clear();
    const SexType* block = state.CurrentSexData();
    for (const SplitRow& row : analysis_.Rows) {
        // Slots count from 1 here. A slot outside 1 to CompetitorCount, or a state without current
        // data, leaves bib and name empty but still adds an entry, so the lists keep one per row.
        const QBCompetitorType* c = block && row.Slot >= 1 && row.Slot <= block->CompetitorCount ? &block->Competitors[row.Slot] : nullptr;
        bibs_.push_back(c ? toQString(c->Bib) : QString());
        names_.push_back(c ? toQString(c->Name) : QString());
    }
    if (!sameShape)
        endResetModel();
    else if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int SplitsTableModel::rowCount(const QModelIndex& parent) const
{
    // A table's cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : static_cast<int>(analysis_.Rows.size());
}

int SplitsTableModel::columnCount(const QModelIndex& parent) const
{
    // Without a run there are no time columns, only those before FirstTimeColumn.
    if (parent.isValid() || analysis_.Run == 0)
        return parent.isValid() ? 0 : FirstTimeColumn;
    return FirstTimeColumn + 2 * analysis_.Points() + analysis_.Traps;
}

SplitsTableModel::Column SplitsTableModel::columnAt(int column) const
{
    if (column == 0)
        return {Kind::Bib, 0};
    if (column == 1)
        return {Kind::Name, 0};
    const int points = analysis_.Points();
    // With three points and one trap, offsets 0 to 2 are points, 3 to 5 sectors and 6 the trap.
    // There is no range check: callers pass a column below columnCount().
    int at = column - FirstTimeColumn;
    if (at < points)
        return {Kind::Point, static_cast<size_t>(at)};
    at -= points;
    if (at < points)
        return {Kind::Sector, static_cast<size_t>(at)};
    return {Kind::Trap, static_cast<size_t>(at - points)};
}

// Null for the bib and name columns. The index must already be checked, as data does before
// calling.
const SplitMark* SplitsTableModel::markAt(const QModelIndex& index) const
{
    const SplitRow& row = analysis_.Rows[static_cast<size_t>(index.row())];
    const Column column = columnAt(index.column());
    switch (column.kind) {
    case Kind::Point:
        return &row.Points[column.at];
    case Kind::Sector:
        return &row.Sectors[column.at];
    case Kind::Trap:
        return &row.Traps[column.at];
    default:
        return nullptr;
    }
}

QVariant SplitsTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const SplitRow& row = analysis_.Rows[static_cast<size_t>(index.row())];
    const Column column = columnAt(index.column());
    const SplitMark* mark = markAt(index);
    const bool best = mark && mark->Rank == 1;
    switch (role) {
    case Qt::DisplayRole:
        if (column.kind == Kind::Bib)
            return bibs_[static_cast<size_t>(index.row())];
        if (column.kind == Kind::Name)
            return names_[static_cast<size_t>(index.row())];
        // The last point is the finish. A racer without a time there shows the reason if the
        // status gives one; otherwise the mark's usual text follows. Testing the kind first keeps
        // the null mark of bib and name from being read.
        if (column.kind == Kind::Point && column.at + 1 == static_cast<size_t>(analysis_.Points()) && mark->Time == 0) {
            if (row.Status == 2)
                return QStringLiteral("DNF");
            if (row.Status == 4)
                return QStringLiteral("DSQ");
        }
        // From rank 2 on, a point also shows its gap; the best has none to show, and sectors and
        // traps go without.
        if (column.kind == Kind::Point && mark->Rank > 1)
            return toQString(SplitMarkText(*mark) + u"  " + FormatDifference(mark->Gap));
        return toQString(SplitMarkText(*mark));
    case SortRole:
        // Bibs sort as numbers, 9 before 10; a bib that is not a number counts as 0.
        if (column.kind == Kind::Bib)
            return bibs_[static_cast<size_t>(index.row())].toInt();
        if (column.kind == Kind::Name)
            return names_[static_cast<size_t>(index.row())];
        // Missing times last, and unranked ones (disqualified) after the ranked.
        if (mark->Time == 0)
            return std::numeric_limits<int>::max();
        // Unranked times share one value just below that of missing ones, so in ascending order
        // the ranked come first, then the unranked, then the missing.
        return mark->Rank > 0 ? mark->Time : std::numeric_limits<int>::max() - 1;
    case Qt::FontRole:
        if (best) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case Qt::BackgroundRole:
        return best ? QBrush(QColor(0xd4, 0xf5, 0xd0)) : QVariant();
    case Qt::ForegroundRole:
        // The pale green is fixed, so the text on it is fixed to black too; a palette with light
        // text would be hard to read there.
        return best ? QBrush(Qt::black) : QVariant();
    case Qt::TextAlignmentRole:
        return column.kind == Kind::Name ? QVariant(Qt::AlignLeft | Qt::AlignVCenter) : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant SplitsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // A row heading, when set, replaces the row numbers the base class would give.
    if (orientation == Qt::Vertical && role == Qt::DisplayRole && !rowHeading_.isEmpty())
        return rowHeading_;
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    const Column column = columnAt(section);
    const int number = static_cast<int>(column.at) + 1;
    // With three points, number 3 gives Finish and the sector 2 - Finish. With a single point the
    // first sector is also the last, hence Start - Finish.
    const bool finish = number == analysis_.Points();
    switch (column.kind) {
    case Kind::Bib:
        return tr("Bib");
    case Kind::Name:
        return tr("Name");
    case Kind::Point:
        return finish ? tr("Finish") : tr("Split %1").arg(number);
    case Kind::Sector:
        if (number == 1)
            return finish ? tr("Start - Finish") : tr("Start - 1");
        return finish ? tr("%1 - Finish").arg(number - 1) : tr("%1 - %2").arg(number - 1).arg(number);
    case Kind::Trap:
        return tr("Speed trap %1").arg(number);
    }
    return {};
}
