// The list's model through a race day under Qt's model tester, and against
// a copy kept only from what its signals told: a view that trusts the
// signals shows what the model holds after every refresh.

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QBrush>
#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QTableView>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "display/ListFilter.h"
#include "display/ListRace.h"
#include "ui/list/CompetitorListView.h"
#include "ui/list/CompetitorTableModel.h"

using namespace listtest;

namespace {

// What the model's signals have told, as a view would keep it: rows and
// columns come and go where they were said to, and a cell or heading is
// read again only when it was said to have changed.
class ToldCopy {
public:
    // Starts equal to the model, then changes only through the signals connected here. Connections
    // go through context_, as this class is no QObject, so destroying the copy ends them and no
    // lambda outlives it.
    explicit ToldCopy(QAbstractItemModel& model) : model_(model)
    {
        ReadAll();
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, &context_,
                         [this](const QModelIndex&, int first, int last) {
                             // An insert may begin one past the last row, so the limit is the size
                             // itself: with 3 rows told, 3 appends and 4 is out of range.
                             if (Outside(first, cells_.size(), "rows inserted"))
                                 return;
                             // Ascending order matters: each new row lands at its final index, and
                             // rowsInserted comes after the model holds the rows, so they can be
                             // read here.
                             for (int row = first; row <= last; ++row)
                                 cells_.insert(row, ReadRow(row));
                         });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &context_,
                         [this](const QModelIndex&, int first, int last) {
                             // Only rows already told can go, so the limit is the last index: with
                             // 12 rows, removing 9 to 11 passes and 10 to 12 does not.
                             if (!Outside(last, cells_.size() - 1, "rows removed"))
                                 cells_.remove(first, last - first + 1);
                         });
        QObject::connect(&model, &QAbstractItemModel::columnsInserted, &context_,
                         [this](const QModelIndex&, int first, int last) {
                             if (Outside(first, headings_.size(), "columns inserted"))
                                 return;
                             for (int col = first; col <= last; ++col) {
                                 headings_.insert(col, ReadHeading(col));
                                 // Every row held grows with the headings, which keeps each row as
                                 // wide as headings_; Difference indexes the cells by that width.
                                 for (int row = 0; row < cells_.size(); ++row)
                                     cells_[row].insert(col, ReadCell(row, col));
                             }
                         });
        QObject::connect(&model, &QAbstractItemModel::columnsRemoved, &context_,
                         [this](const QModelIndex&, int first, int last) {
                             if (Outside(last, headings_.size() - 1, "columns removed"))
                                 return;
                             headings_.remove(first, last - first + 1);
                             for (QStringList& row : cells_)
                                 row.remove(first, last - first + 1);
                         });
        QObject::connect(&model, &QAbstractItemModel::dataChanged, &context_,
                         [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                             // Checking the bottom right corner is enough, since the top left is
                             // never beyond it.
                             if (Outside(bottomRight.row(), cells_.size() - 1, "cells changed")
                                 || Outside(bottomRight.column(), headings_.size() - 1, "cells changed"))
                                 return;
                             for (int row = topLeft.row(); row <= bottomRight.row(); ++row)
                                 for (int col = topLeft.column(); col <= bottomRight.column(); ++col)
                                     cells_[row][col] = ReadCell(row, col);
                         });
        QObject::connect(&model, &QAbstractItemModel::headerDataChanged, &context_,
                         [this](Qt::Orientation orientation, int first, int last) {
                             // Orientation is tested first, so a change of vertical headings is
                             // ignored rather than recorded as out of range.
                             if (orientation == Qt::Horizontal
                                 && !Outside(last, headings_.size() - 1, "headings changed"))
                                 for (int col = first; col <= last; ++col)
                                     headings_[col] = ReadHeading(col);
                         });
        // A reset or new layout does not say which cells changed, so all is read again. outside_
        // survives this, so an earlier signal out of range is still reported.
        QObject::connect(&model, &QAbstractItemModel::modelReset, &context_, [this] { ReadAll(); });
        QObject::connect(&model, &QAbstractItemModel::layoutChanged, &context_, [this] { ReadAll(); });
    }

    // Where the copy and the model part, or empty.
    std::string Difference() const
    {
        // Once a signal was skipped as out of range the copy cannot be expected to match, so the
        // cause is reported instead of the differences that follow from it.
        if (!outside_.empty())
            return outside_;
        // The sizes must agree before the loops below, which use the copy's indexes on the model
        // and the other way round.
        if (cells_.size() != model_.rowCount() || headings_.size() != model_.columnCount())
            return "told " + std::to_string(cells_.size()) + " rows and " + std::to_string(headings_.size())
                   + " columns, holds " + std::to_string(model_.rowCount()) + " and "
                   + std::to_string(model_.columnCount());
        for (int col = 0; col < headings_.size(); ++col)
            if (headings_[col] != ReadHeading(col))
                return "heading " + std::to_string(col) + " told \"" + headings_[col].toStdString() + "\", holds \""
                       + ReadHeading(col).toStdString() + "\"";
        for (int row = 0; row < cells_.size(); ++row)
            for (int col = 0; col < headings_.size(); ++col)
                if (cells_[row][col] != ReadCell(row, col))
                    return "cell " + std::to_string(row) + "," + std::to_string(col) + " told \""
                           + cells_[row][col].toStdString() + "\", holds \"" + ReadCell(row, col).toStdString() + "\"";
        return {};
    }

private:
    // A signal about rows or columns the copy was never told of; the first is kept.
    bool Outside(int at, int lastTold, const char* what)
    {
        if (at <= lastTold)
            return false;
        if (outside_.empty())
            outside_ = std::string(what) + " at " + std::to_string(at) + ", beyond the " + std::to_string(lastTold + 1)
                       + " told";
        return true;
    }

    // The text and its marks, one string so a difference reads plainly.
    QString ReadCell(int row, int col) const
    {
        // For example, a bold "51.00" on a yellow background reads "51.00 [#ffff00] [bold]", so a
        // mark changed without a signal shows up just as a changed text does.
        const QModelIndex at = model_.index(row, col);
        QString cell = at.data().toString();
        if (const QVariant background = at.data(Qt::BackgroundRole); background.isValid())
            cell += QStringLiteral(" [") + background.value<QBrush>().color().name() + QLatin1Char(']');
        if (at.data(Qt::FontRole).value<QFont>().bold())
            cell += QStringLiteral(" [bold]");
        return cell;
    }
    // The width is the model's at the moment of the signal, not that of headings_.
    QStringList ReadRow(int row) const
    {
        QStringList cells;
        for (int col = 0; col < model_.columnCount(); ++col)
            cells.append(ReadCell(row, col));
        return cells;
    }
    QString ReadHeading(int col) const { return model_.headerData(col, Qt::Horizontal).toString(); }
    void ReadAll()
    {
        headings_.clear();
        cells_.clear();
        for (int col = 0; col < model_.columnCount(); ++col)
            headings_.append(ReadHeading(col));
        for (int row = 0; row < model_.rowCount(); ++row)
            cells_.append(ReadRow(row));
    }

    QAbstractItemModel& model_;
    QObject context_;
    QStringList headings_;
    QList<QStringList> cells_;
    std::string outside_;
};

// The tester's complaints, which it makes as warnings of its own category.
std::vector<std::string>* testerWarnings = nullptr;
// The handler in place before the fixture's own: other messages are passed on to it, and the
// destructor puts it back.
QtMessageHandler otherHandler = nullptr;

// Qt takes a plain function here, which cannot capture the fixture, so the warnings reach it
// through the testerWarnings pointer.
void CatchTesterWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (testerWarnings && context.category && QLatin1String(context.category) == QLatin1String("qt.modeltest")) {
        testerWarnings->push_back(message.toStdString());
        return;
    }
    otherHandler(type, context, message);
}

// Holds one list view whose model is watched by both the tester and the told copy. Each step
// changes the race state, refreshes, and checks both, so a failure belongs to the step that caused
// it.
class CompetitorTableModelCheckTest : public ::testing::Test {
protected:
    CompetitorTableModelCheckTest()
    {
        testerWarnings = &warnings;
        otherHandler = qInstallMessageHandler(CatchTesterWarnings);
        table.resize(1000, 300);
        for (QLabel*& label : labels)
            label = new QLabel(&labelHost);
        view = std::make_unique<CompetitorListView>(table, combo, labels, summary, clock, state);
        // The handler is installed before this because the tester already checks the model while
        // being constructed. The view comes earlier still, since the table's model is used from
        // here on.
        tester = std::make_unique<QAbstractItemModelTester>(
            table.model(), QAbstractItemModelTester::FailureReportingMode::Warning);
        told = std::make_unique<ToldCopy>(*table.model());
    }
    ~CompetitorTableModelCheckTest() override
    {
        // The tester goes while its warnings can still be caught; the pointer is cleared before
        // the vector it points to is destroyed.
        tester.reset();
        qInstallMessageHandler(otherHandler);
        testerWarnings = nullptr;
    }

    // The display refresh's steps for the list, the shape it leaves, then
    // what a view would see.
    void Refresh(const char* step, int rows, int columns)
    {
        SCOPED_TRACE(step);
        view->sortCompetitors();
        view->refreshList();
        EXPECT_EQ(view->model().rowCount(), rows);
        EXPECT_EQ(view->model().columnCount(), columns);
        ExpectSound();
    }

    // Warnings are cleared once reported, so none is repeated at the next step. The told copy is
    // not read afresh, so a missed signal keeps failing until a later one covers it.
    void ExpectSound()
    {
        for (const std::string& warning : warnings)
            ADD_FAILURE() << warning;
        warnings.clear();
        EXPECT_EQ(told->Difference(), "");
    }

    // Competitors first..last of gender sex with bib, name, class and first-run times.
    void AddField(int32_t first, int32_t last, int sex = 1)
    {
        // Times are spread over 50000 to 52999 out of bib order: ids 1, 2 and 3 get 51919, 50838
        // and 52757. Names count down, "Racer 99" for id 1, so sorting by name reverses the bibs.
        for (int32_t id = first; id <= last; ++id) {
            QBCompetitorType& c = AddCompetitor(state, id, sex);
            c.Bib = DecimalText(id);
            c.StartNumber = DecimalText(id);
            c.Name = u"Racer " + DecimalText(100 - id);
            c.CompClass = id % 2 ? u"U14" : u"U16";
            SetRun(c, 1, 1, 50000 + (id * 7919) % 3000);
        }
    }

    void Sort(const char* choice)
    {
        // A missing choice fails the test but leaves only this helper; the caller goes on with the
        // old sorting.
        const int at = combo.findText(QString::fromLatin1(choice));
        ASSERT_GE(at, 0) << choice;
        combo.setCurrentIndex(at);
    }

    std::vector<std::string> warnings;
    RaceState state;
    QWidget labelHost;
    QTableView table;
    QComboBox combo;
    std::array<QLabel*, 8> labels{};
    QLabel summary;
    QLabel clock;
    // Members are destroyed in reverse order, so the copy and the view go before the table, labels
    // and state they refer to.
    std::unique_ptr<CompetitorListView> view;
    std::unique_ptr<QAbstractItemModelTester> tester;
    std::unique_ptr<ToldCopy> told;
};

} // namespace

// The steps share one model and build on each other, so the expected shapes depend on their order.
TEST_F(CompetitorTableModelCheckTest, ARaceDayKeepsTheModelSoundAndItsViewsTold)
{
    // A list without competitors is still expected to have one row.
    Refresh("nothing connected", 1, 8);
    MakeQBRace(state, 1);
    Refresh("a single-run race without competitors", 1, 8);
    AddField(1, 3);
    Refresh("the first competitors", 3, 8);
    AddField(4, 12);
    // 40000 is below every time AddField gives, so competitor 2 takes the lead. The 12 rows
    // expected hold only if the existing entry is reused.
    SetRun(AddCompetitor(state, 2), 1, 1, 40000);
    Refresh("more competitors, and a new leader", 12, 8);
    DeleteCompetitor(state.RaceData(), 5);
    DeleteCompetitor(state.RaceData(), 12);
    DeleteCompetitor(state.RaceData(), 1);
    Refresh("fewer competitors", 9, 8);

    // Marks count rows from 1, leaving index 0 unused: 10 entries cover the 9 rows, and marks[2]
    // belongs to model row 1.
    std::vector<RowMark> marks(10);
    marks[2].Found = true;
    marks[3].Followed = true;
    marks[4].Followed = true;
    view->model().setMarks(marks);
    ExpectSound();

    state.RaceData().SexData[2].NonComp.Header.NumRuns = 1;
    AddField(21, 25, 2);
    state.RaceData().CurrentSex = 2;
    Refresh("the other gender", 5, 8);
    view->model().setMarks({});
    ExpectSound();

    // The second run widens the same five rows from 8 columns to 12, so columns must be told
    // without any row coming or going.
    state.RaceData().SexData[2].NonComp.Header.NumRuns = 2;
    for (int32_t id = 21; id <= 25; ++id)
        SetRun(AddCompetitor(state, id, 2), 2, 1, 51000 - id * 10);
    Refresh("two runs", 5, 12);
    Sort("Name");
    Refresh("sorted by name", 5, 12);
    Sort("Combined");
    Refresh("sorted by the combined result", 5, 12);

    state.RaceData().CurrentSex = 1;
    ListFilter filter;
    filter.Classes.insert(u"U14");
    view->setFilter(filter);
    // The filter is expected to add a ninth column while the row count stays 9; switching it off
    // takes the column away again.
    Refresh("back to a single-run gender, filtered by class", 9, 9);
    view->setFilter({});
    Refresh("the filter off", 9, 8);

    ResetRaceData(state.RaceData());
    // Rows shrink from 9 to 1 while columns grow from 8 to 12, both within one refresh.
    Refresh("the race cleared", 1, 12);
    MakeQBRace(state, 1);
    AddField(1, 1);
    // The row count stays 1, as the empty list already had a row, so the new competitor shows only
    // if the changed cells are told.
    Refresh("a new single-run race, its first competitor", 1, 8);
}
