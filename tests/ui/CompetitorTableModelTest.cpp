// The list's model as a table view sees it: a refresh tells it only what
// changed, rows come and go at the end, and the selection stays put.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTableView>
#include <array>
#include <memory>

#include "display/ListRace.h"
#include "support/TableText.h"
#include "ui/list/CompetitorListView.h"
#include "ui/list/CompetitorTableModel.h"

using namespace listtest;

namespace {

class CompetitorTableModelTest : public ::testing::Test {
protected:
    CompetitorTableModelTest()
    {
        table.resize(1000, 300);
        for (QLabel*& label : labels)
            label = new QLabel(&labelHost);
        view = std::make_unique<CompetitorListView>(table, combo, labels, summary, clock, state);
        MakeQBRace(state, 2);
        for (int32_t id = 1; id <= 20; ++id) {
            QBCompetitorType& c = AddCompetitor(state, id);
            c.Bib = DecimalText(id);
            c.StartNumber = DecimalText(id);
            c.Name = u"Racer " + DecimalText(id);
            SetRun(c, 1, 1, 50000 + id * 100);
        }
        Refresh();
    }

    void Refresh()
    {
        view->sortCompetitors();
        view->refreshList();
    }

    QBCompetitorType& Slot(int slot) { return state.RaceData().SexData[1].Competitors[slot]; }

    RaceState state;
    QWidget labelHost;
    QTableView table;
    QComboBox combo;
    std::array<QLabel*, 8> labels{};
    QLabel summary;
    QLabel clock;
    std::unique_ptr<CompetitorListView> view;
};

} // namespace

TEST_F(CompetitorTableModelTest, RefreshTellsOnlyWhatChanged)
{
    QAbstractItemModel& model = *table.model();
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy headings(&model, &QAbstractItemModel::headerDataChanged);
    SetCurrentCell(table, 4, 0);

    Refresh();
    EXPECT_EQ(changed.count(), 0);

    // Racer 20 wins the first run: sorted "Automatic", he moves from the last
    // row to the first and everyone else one down, so every row changes,
    // told as one range; no row comes or goes.
    SetRun(Slot(20), 1, 1, 49000);
    Refresh();
    ASSERT_EQ(changed.count(), 1);
    const QModelIndex from = changed.at(0).at(0).value<QModelIndex>();
    const QModelIndex to = changed.at(0).at(1).value<QModelIndex>();
    EXPECT_EQ(from.row(), 0);
    EXPECT_EQ(to.row(), 19);
    EXPECT_EQ(CellText(table, 0, 2), QStringLiteral("Racer 20"));
    EXPECT_EQ(CellText(table, 0, 7), QStringLiteral("1"));

    // A time that changes neither order nor rank is the one cell told.
    changed.clear();
    SetRun(Slot(10), 1, 1, 50950);
    Refresh();
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>().row(), 9);
    EXPECT_EQ(changed.at(0).at(1).value<QModelIndex>().row(), 9);
    EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>().column(), 6);
    EXPECT_EQ(changed.at(0).at(1).value<QModelIndex>().column(), 6);

    // A competitor more is one row inserted at the end; two fewer, two removed.
    AddCompetitor(state, 21).Bib = u"21";
    Refresh();
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 20);
    EXPECT_EQ(inserted.at(0).at(2).toInt(), 20);
    EXPECT_EQ(RowCount(table), 21);
    DeleteCompetitor(state.RaceData(), 3);
    DeleteCompetitor(state.RaceData(), 21);
    Refresh();
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.at(0).at(1).toInt(), 19);
    EXPECT_EQ(removed.at(0).at(2).toInt(), 20);

    // The rows never start over, the headings never changed, and the
    // selection is where the user put it.
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(headings.count(), 0);
    EXPECT_EQ(table.currentIndex().row(), 4);
    EXPECT_TRUE(table.selectionModel()->isSelected(table.model()->index(4, 0)));
}

TEST_F(CompetitorTableModelTest, MarksAreToldForTheRowsTheyChange)
{
    auto& model = view->model();
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    std::vector<RowMark> marks(21);
    marks[3].Found = true;
    marks[4].Followed = true;
    marks[9].Followed = true;
    model.setMarks(marks);
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>().row(), 2);
    EXPECT_EQ(changed.at(0).at(1).value<QModelIndex>().row(), 3);
    EXPECT_EQ(changed.at(0).at(1).value<QModelIndex>().column(), ColumnCount(table) - 1);
    EXPECT_EQ(changed.at(1).at(0).value<QModelIndex>().row(), 8);
    EXPECT_TRUE(CellData(table, 2, 5, Qt::BackgroundRole).isValid());
    EXPECT_TRUE(CellData(table, 3, 0, Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(CellData(table, 2, 0, Qt::FontRole).value<QFont>().bold());

    changed.clear();
    model.setMarks(marks);
    EXPECT_EQ(changed.count(), 0);
    // Fewer marks than rows: the rest are unmarked.
    model.setMarks({});
    ASSERT_EQ(changed.count(), 2);
    EXPECT_FALSE(CellData(table, 8, 0, Qt::BackgroundRole).isValid());
}
