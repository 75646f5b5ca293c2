#pragma once
// The Splits tab's table: one row per racer of the run in progress, the
// bib, the name, the time with rank and gap at every intermediate and the
// finish, each sector with its rank and the speed traps. The best of each
// column is bold on a pale green. SortRole gives a key that sorts a missing
// time after every real one.

#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

#include "display/SplitAnalysis.h"

class SplitsTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int SortRole = Qt::UserRole;
    static constexpr int FirstTimeColumn = 2; // after the bib and the name

    explicit SplitsTableModel(QObject* parent = nullptr);

    // A copy of analysis, with the bibs and names it names in state now.
    void setAnalysis(const SplitAnalysis& analysis, const RaceState& state);
    const SplitAnalysis& analysis() const { return analysis_; }
    // The heading of every row in place of its number.
    void setRowHeading(const QString& heading) { rowHeading_ = heading; }
    const QString& bib(int row) const { return bibs_[static_cast<size_t>(row)]; }
    const QString& name(int row) const { return names_[static_cast<size_t>(row)]; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    enum class Kind { Bib, Name, Point, Sector, Trap };
    struct Column {
        Kind kind = Kind::Bib;
        size_t at = 0;
    };
    Column columnAt(int column) const;
    const SplitMark* markAt(const QModelIndex& index) const;

    SplitAnalysis analysis_;
    std::vector<QString> bibs_;
    std::vector<QString> names_;
    QString rowHeading_;
};
