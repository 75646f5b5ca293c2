#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWidget>

#include "support/ViewsHost.h"
#include "ui/board/TimingBoardView.h"
#include "race/Conversions.h"

namespace {

// A Timing tab as the main window builds it: the grid fills the tab, the
// panel floats over it.
struct TimingTab {
    // Must stay the first member: grid and panel take its address as parent while they are
    // initialised, and its destructor deletes them.
    QWidget tab;
    QTableWidget* grid = new QTableWidget(&tab);
    QLabel* panel = new QLabel(&tab);

    TimingTab(int width, int height)
    {
        auto* layout = new QVBoxLayout(&tab);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(grid);
        tab.resize(width, height);
        tab.show();
        // Applies the layout at once instead of on a later event, so the grid already has the
        // tab's size when the constructor returns.
        layout->activate();
    }
    void Resize(int width, int height)
    {
        tab.resize(width, height);
        tab.layout()->activate();
    }
    // Takes the column first, unlike QTableWidget::item. A cell without an item reads as empty.
    QString Cell(int col, int row) const
    {
        const QTableWidgetItem* item = grid->item(row, col);
        return item ? item->text() : QString();
    }
};

} // namespace

TEST(TimingBoardView, AppliesTheBoardToRealWidgets)
{
    TimingTab t(800, 430);
    ASSERT_EQ(t.grid->size(), QSize(800, 430));
    ViewsHost host;
    TimingBoardView view(host.views, *t.grid, *t.panel, t.tab);

    EXPECT_EQ(t.grid->rowCount(), 1);
    EXPECT_EQ(t.grid->columnCount(), 1);
    EXPECT_EQ(t.grid->columnWidth(0), 790);
    EXPECT_EQ(t.Cell(0, 0), QStringLiteral("Timing hasn't started yet"));
    EXPECT_FALSE(t.panel->isVisible());

    RaceState& state = host.state();
    state.ConnectedSoftware = u"QB";
    state.RaceData().CurrentSex = 1;
    state.RaceData().SexData[1].NonComp.Header.NumRuns = 1;
    StoreTimingLine(state.TimingLines, 6, u"31,1:02.34,,,Anna Berg");
    state.DNFBib = u"31";
    host.Course();

    ASSERT_EQ(t.grid->columnCount(), 6);
    const int widths[] = {78, 312, 78, 78, 78, 156};
    for (int col = 0; col < 6; ++col)
        EXPECT_EQ(t.grid->columnWidth(col), widths[col]) << "column " << col;
    ASSERT_EQ(t.grid->rowCount(), 20);
    for (int row = 0; row < 20; ++row)
        EXPECT_EQ(t.grid->rowHeight(row), 20) << "row " << row;
    EXPECT_EQ(t.grid->font().pointSize(), 9);
    EXPECT_EQ(t.Cell(1, 10), QStringLiteral("Anna Berg"));
    EXPECT_TRUE(t.panel->isVisible());
    EXPECT_EQ(t.panel->pos(), QPoint(263, 158));
    EXPECT_EQ(t.panel->text(), QStringLiteral("Bib 31  --->  DNF"));
    QCoreApplication::processEvents(); // scroll bars follow the content on a posted update
    EXPECT_FALSE(t.grid->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(t.grid->verticalScrollBar()->isVisible());

    t.Resize(1000, 630);
    view.relayout();
    EXPECT_EQ(t.grid->columnWidth(1), 392);
    EXPECT_EQ(t.grid->rowHeight(19), 30);
    EXPECT_EQ(t.grid->font().pointSize(), 14);
    EXPECT_EQ(t.panel->pos(), QPoint(363, 238));

    // The heading row is the selected one, whole, and a click brings it back.
    for (bool clickedElsewhere : {false, true}) {
        if (clickedElsewhere) {
            t.grid->selectRow(12);
            view.selectHeadingRow();
        }
        const QModelIndexList selected = t.grid->selectionModel()->selectedRows();
        ASSERT_EQ(selected.size(), 1);
        EXPECT_EQ(selected.first().row(), 0);
    }

    // The board stays as the last course message left it, however the race
    // moves on and the board is laid out again, until the next one.
    state.DNFBib.clear();
    StoreTimingLine(state.TimingLines, 6, u"32,1:03.45,,,Berit Dahl");
    view.relayout();
    host.views.flush();
    EXPECT_TRUE(t.panel->isVisible());
    EXPECT_EQ(t.panel->text(), QStringLiteral("Bib 31  --->  DNF"));
    EXPECT_EQ(t.Cell(1, FinishedGridRow), QStringLiteral("Anna Berg"));
    host.Course();
    EXPECT_FALSE(t.panel->isVisible());
    EXPECT_EQ(t.Cell(1, FinishedGridRow), QStringLiteral("Berit Dahl"));
}
