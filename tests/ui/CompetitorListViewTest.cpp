/*
 * Runs a competitor list view against real Qt widgets and an in-memory race, checking what a user
 * would see: column widths, sorting, labels, clock text and the focus frame. Tests change the
 * shared race state or a widget, then usually call Refresh, which pushes the state through the
 * view into the widgets, and read the result back from the widgets. Sorting is checked through the
 * storage order of the competitors as well as the displayed rows, because the view reorders the
 * race data itself.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QTableView>
#include <QTest>
#include <QTranslator>
#include <array>
#include <memory>

#include "platform/Language.h"
#include "ui/list/CompetitorListView.h"
#include "display/ListRace.h"
#include "support/TableText.h"

using namespace listtest;

namespace {

QString Q(const char16_t* text) { return QString::fromStdU16String(text); }

// The view works on widgets and a race it is handed, so the fixture owns them all. GoogleTest
// builds a fresh fixture for each test, so no race data or sort choice carries over from one test
// to the next.
class CompetitorListViewTest : public ::testing::Test {
protected:
    CompetitorListViewTest()
    {
        grid.resize(1000, 300);
        for (size_t i = 0; i < labels.size(); ++i) {
            // The label has two owners, the tab as Qt parent and the unique_ptr. That works
            // because labelStore is declared after the tab and is destroyed first: deleting a
            // label takes it off its parent's child list, so the tab does not delete it again.
            labelStore[i] = std::make_unique<QLabel>(&raceInformationTab);
            labelStore[i]->hide();
            labels[i] = labelStore[i].get();
        }
        // Built last, once the label pointers are filled in and the grid has its size.
        view = std::make_unique<CompetitorListView>(grid, combo, labels, summary, clock, state);
    }

    // Sorting comes before refreshing the list because the rows follow the storage order; the
    // other way round, the grid would show the previous order until the next call.
    void Refresh()
    {
        view->updateTitleLine();
        view->sortCompetitors();
        view->refreshList();
        view->showRaceInformation();
    }

    // "Automatic" puts Zed first by start number; by name Amy comes first.
    void AddRacers()
    {
        QBCompetitorType& zed = AddCompetitor(state, 1);
        zed.Name = u"Zed";
        zed.StartNumber = u"1";
        QBCompetitorType& amy = AddCompetitor(state, 2);
        amy.Name = u"Amy";
        amy.StartNumber = u"2";
    }

    // Declaration order matters here: members are destroyed in reverse, so the view goes first,
    // while the state and widgets it was given still exist.
    RaceState state;
    QWidget raceInformationTab;
    QTableView grid;
    QComboBox combo;
    std::array<std::unique_ptr<QLabel>, 8> labelStore;
    std::array<QLabel*, 8> labels{};
    QLabel summary;
    QLabel clock;
    std::unique_ptr<CompetitorListView> view;
};

} // namespace

TEST_F(CompetitorListViewTest, RefreshFillsTheTableAndSizesItsColumns)
{
    MakeQBRace(state, 2);
    AddRacers();
    Refresh();
    // Two runs give 12 columns. This is an ASSERT because the checks below index columns up to 11.
    ASSERT_EQ(ColumnCount(grid), 12);
    // The heading row is the column header, which stays in view as the rows scroll.
    ASSERT_EQ(RowCount(grid), 2);
    EXPECT_EQ(HeadingText(grid, 6), Q(u"1st Run"));
    EXPECT_EQ(CellText(grid, 0, 2), Q(u"Zed"));
    // The expected widths scale with the grid and drop the fraction: 10/52 of 1000 is 192.3,
    // giving 192, and 10/52 of 1040 is exactly 200, as checked after the resize below.
    EXPECT_EQ(grid.columnWidth(2), 192);
    EXPECT_EQ(grid.columnWidth(11), 48);

    grid.resize(1040, 300);
    // Called by hand because the grid is not shown here, and Qt holds back the resize event of a
    // hidden widget until it is shown.
    view->sizeColumns();
    EXPECT_EQ(grid.columnWidth(0), 70);
    EXPECT_EQ(grid.columnWidth(2), 200);
}

TEST_F(CompetitorListViewTest, ResizeBeforeTheFirstRefreshSizesTheOneColumn)
{
    // No Refresh runs in this test, so the model has a single column and the sizing must not reach
    // for the other eleven. The sort box must already offer its first entry at this point.
    MakeQBRace(state, 2);
    grid.resize(540, 300);
    view->sizeColumns();
    EXPECT_EQ(ColumnCount(grid), 1);
    EXPECT_EQ(grid.columnWidth(0), 35);
    EXPECT_EQ(combo.currentText(), Q(u"Automatic"));
}

TEST_F(CompetitorListViewTest, TypedKeysNeverChangeTheSortChoicePickingDoes)
{
    MakeQBRace(state, 2);
    AddRacers();
    Refresh();
    // One entry for "Automatic" plus one for each of the 12 columns, so the entry for column c
    // sits at index c + 1.
    ASSERT_EQ(combo.count(), 13);
    ASSERT_EQ(StorageOrder(state), (std::vector<int32_t>{1, 2}));
    ASSERT_FALSE(combo.isEditable());
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_End, Qt::Key_PageDown, Qt::Key_N, Qt::Key_Home})
        QTest::keyClick(&combo, key);
    EXPECT_EQ(combo.currentText(), Q(u"Automatic"));

    // The same keys move a box the list does not own, so they did reach this one.
    QComboBox plain;
    // Adding items to an empty box selects the first, so Down moves this one from index 0 to "Bib"
    // at index 1.
    plain.addItems({Q(u"Automatic"), Q(u"Bib")});
    QTest::keyClick(&plain, Qt::Key_Down);
    EXPECT_EQ(plain.currentText(), Q(u"Bib"));

    // Choosing from code stands in for picking with the mouse. Amy was added with id 2, so sorting
    // by name turns the storage order 1, 2 into 2, 1.
    combo.setCurrentIndex(combo.findText(Q(u"Name")));
    Refresh();
    EXPECT_EQ(StorageOrder(state), (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(CellText(grid, 0, 2), Q(u"Amy"));
}

TEST_F(CompetitorListViewTest, LabelsShowPlainTextOnlyOnceTheProgramIsQB)
{
    // The name must match as a whole: "QB2" begins with "QB" but still leaves the labels hidden
    // and the summary empty.
    state.ConnectedSoftware = u"QB2";
    state.RaceData().CurrentSex = 1;
    // The tags would be rendered as bold by a label left to detect rich text by itself; the test
    // expects them to appear literally.
    state.RaceData().SexData[1].NonComp.Header.RaceName = u"<b>Cup</b>";
    Refresh();
    // isHidden reads the label's own flag. isVisible would be false throughout, since the tab
    // holding the labels is never shown.
    for (QLabel* label : labels)
        EXPECT_TRUE(label->isHidden());
    EXPECT_EQ(summary.text(), QString());

    state.ConnectedSoftware = u"QB";
    Refresh();
    for (QLabel* label : labels) {
        EXPECT_FALSE(label->isHidden());
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
    }
    EXPECT_EQ(labels[0]->text(), Q(u"Race Name : <b>Cup</b>"));
    EXPECT_EQ(labels[2]->text(), Q(u"Gender : Male"));
    EXPECT_EQ(summary.text(), Q(u", Men - 0 Competitors"));
    EXPECT_EQ(summary.textFormat(), Qt::PlainText);

    // Switching the gender switches the texts at the next refresh.
    state.RaceData().CurrentSex = 2;
    Refresh();
    EXPECT_EQ(labels[0]->text(), Q(u"Race Name : "));
    EXPECT_EQ(labels[2]->text(), Q(u"Gender : Female"));
    EXPECT_EQ(summary.text(), Q(u", Ladies - 0 Competitors"));

    // A long name gets the room it needs, and a short one does not keep it.
    state.RaceData().SexData[2].NonComp.Header.RaceName = Text(150, u'W');
    Refresh();
    EXPECT_GE(labels[0]->width(), labels[0]->sizeHint().width());
    EXPECT_GT(labels[0]->width(), 1000);
    state.RaceData().SexData[2].NonComp.Header.RaceName = u"Cup";
    Refresh();
    EXPECT_LT(labels[0]->width(), 400);
}

TEST_F(CompetitorListViewTest, ClockUsesTheSystemLanguageNames)
{
    // A fixed time makes the text predictable. 5 March 2024 is a Tuesday, day 2 in Qt's count from
    // Monday, and 15:04:05 becomes 3:04:05 pm. Day and month names come from the system locale, so
    // the expected text is built from it too.
    const QDateTime at(QDate(2024, 3, 5), QTime(15, 4, 5));
    view->setClock([at] { return at; });
    view->updateTitleLine();
    const QLocale locale = QLocale::system();
    EXPECT_EQ(clock.text(), locale.dayName(2, QLocale::LongFormat) + Q(u", ")
                                + locale.monthName(3, QLocale::ShortFormat) + Q(u" 5, 2024  3:04:05 pm      "));
    EXPECT_EQ(clock.textFormat(), Qt::PlainText);
}

TEST_F(CompetitorListViewTest, ClockFollowsAnotherLanguagesConventionsOnlyOnceItIsInstalled)
{
    const QDateTime at(QDate(2026, 12, 21), QTime(7, 5, 9));
    view->setClock([at] { return at; });
    ASSERT_TRUE(InstallLanguage(*qApp, QStringLiteral("de")));
    view->updateTitleLine();
    EXPECT_EQ(clock.text(), Q(u"Montag, 21. Dezember 2026  07:05:09"));
    // The translators hang on the application object, which outlives this test, so they and the
    // default locale must be put back or later tests would run in German. findChildren returns its
    // own list, so deleting while looping over it is fine.
    for (QTranslator* translator : qApp->findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
    QLocale::setDefault(QLocale::system());
    // Back in English the clock has its own form again.
    view->updateTitleLine();
    EXPECT_TRUE(clock.text().endsWith(Q(u", 2026  7:05:09 am      "))) << clock.text().toStdString();
}

TEST_F(CompetitorListViewTest, AClickOnAHeadingSortsAsPickingThatColumnInTheBoxDoes)
{
    // Four racers whose every field gives another order than the one they
    // were added in, and than "Automatic".
    auto fill = [this](int runs) {
        // Assigns into the existing object, so the view keeps working on the same state while the
        // race starts over in its added order, ids 1 to 4.
        state = RaceState();
        MakeQBRace(state, runs);
        const struct {
            const char16_t *bib, *start, *name, *team, *club, *cls;
            int64_t run1, run2;
        } racers[] = {
            {u"30", u"2", u"Cy", u"SWE", u"Are", u"U16", 51'000, 50'000},
            {u"4", u"4", u"Bo", u"AUT", u"Kitz", u"U18", 49'000, 53'000},
            {u"12", u"1", u"Di", u"NOR", u"Geilo", u"U14", 50'000, 0},
            {u"7", u"3", u"Amy", u"FIN", u"Bad", u"M21", 0, 0},
        };
        int32_t id = 1;
        for (const auto& r : racers) {
            QBCompetitorType& c = AddCompetitor(state, id++);
            c.Bib = r.bib;
            c.StartNumber = r.start;
            c.Name = r.name;
            c.Team = r.team;
            c.ClubQuota = r.club;
            c.CompClass = r.cls;
            // A racer without a first-run time gets 2 in place of 1, and no second run is set for
            // them. Di has a first run but no second, so with two runs she gets 0 there; the run
            // columns thus sort over missing times too.
            SetRun(c, 1, r.run1 ? 1 : 2, r.run1);
            if (runs == 2 && r.run1)
                SetRun(c, 2, r.run2 ? 1 : 0, r.run2);
        }
    };
    grid.show();
    QHeaderView& header = *grid.horizontalHeader();
    for (const int runs : {1, 2}) {
        fill(runs);
        Refresh();
        const int columns = ColumnCount(grid);
        ASSERT_EQ(columns, runs == 1 ? 8 : 12);
        for (int col = 0; col < columns; ++col) {
            const QString title = HeadingText(grid, col);
            SCOPED_TRACE(QStringLiteral("%1 run(s), column %2 %3").arg(runs).arg(col).arg(title).toStdString());
            // By the box.
            fill(runs);
            combo.setCurrentIndex(0);
            Refresh();
            combo.setCurrentIndex(col + 1);
            Refresh();
            const std::vector<int32_t> picked = StorageOrder(state);

            // By the heading, clicked once and then again.
            fill(runs);
            combo.setCurrentIndex(0);
            Refresh();
            // The middle of the heading, in the header viewport's coordinates, which keeps the
            // click away from the section borders where dragging resizes a column.
            const QPoint at(header.sectionViewportPosition(col) + header.sectionSize(col) / 2, header.height() / 2);
            // The second click must change nothing: same choice, same order, arrow still
            // ascending, where a usual table header would flip to descending. No Refresh follows
            // the click, so the click itself has to sort and redraw.
            for (int click = 1; click <= 2; ++click) {
                SCOPED_TRACE(click);
                QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, at);
                EXPECT_EQ(combo.currentIndex(), col + 1);
                EXPECT_EQ(StorageOrder(state), picked);
                // The arrow on the column the choice sorts by: the first of that title.
                EXPECT_EQ(header.sortIndicatorSection(), combo.findText(title) - 1);
                EXPECT_EQ(header.sortIndicatorOrder(), Qt::AscendingOrder);
                // The rows show the new order at once, before the next refresh.
                EXPECT_EQ(CellText(grid, 0, 2), QString::fromStdU16String(state.CurrentSexData()->Competitors[1].Name));
            }
        }
        combo.setCurrentIndex(0);
        // "Automatic" belongs to no column, so the arrow goes away, and does so on the change of
        // choice without a Refresh.
        EXPECT_EQ(header.sortIndicatorSection(), -1);
    }
}

TEST_F(CompetitorListViewTest, TheCurrentCellIsFramedWhileTheListHasTheFocus)
{
    MakeQBRace(state, 1);
    AddRacers();
    Refresh();
    grid.show();
    grid.activateWindow();
    // The grid can only take keyboard focus while its window is active, so the focus checks below
    // depend on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
    grid.setCurrentIndex(grid.model()->index(0, 2));
    const QRect cell = grid.visualRect(grid.currentIndex());
    const QRect other = grid.visualRect(grid.model()->index(0, 3));
    auto shot = [&](bool focused) {
        if (focused)
            grid.setFocus();
        else
            grid.clearFocus();
        EXPECT_EQ(grid.hasFocus(), focused);
        // grab paints the viewport into an image on the spot, so no paint event has to be awaited.
        // visualRect uses viewport coordinates, which is why the cell rectangles can index the
        // image directly.
        return grid.viewport()->grab().toImage();
    };
    const QImage plain = shot(false);
    const QImage focused = shot(true);
    auto differs = [&](int x, int y) { return plain.pixel(x, y) != focused.pixel(x, y); };
    // A frame in the selected text's colour inside all four edges of the
    // current cell, not a shade the eye has to look for.
    const QRgb mark = grid.palette().color(QPalette::Active, QPalette::HighlightedText).rgb();
    // Counts the pixels of exactly the mark colour along a line of count pixels, starting at from
    // and moving by step.
    auto marked = [&](const QImage& image, QPoint from, QPoint step, int count) {
        int found = 0;
        for (int i = 0; i < count; ++i, from += step)
            found += image.pixel(from) == mark ? 1 : 0;
        return found;
    };
    // Each line starts 3 pixels in and stops 3 short, leaving out the corners: a cell 100 wide is
    // probed at offsets 3 to 96, which is 94 pixels. The lines run one pixel inside the cell's
    // edge.
    const int across = cell.width() - 6;
    const int down = cell.height() - 6;
    const QPoint right(1, 0), below(0, 1);
    for (const QImage* image : {&plain, &focused}) {
        const bool on = image == &focused;
        SCOPED_TRACE(on ? "focused" : "not focused");
        const int top = marked(*image, cell.topLeft() + QPoint(3, 1), right, across);
        const int bottom = marked(*image, cell.bottomLeft() + QPoint(3, -1), right, across);
        const int left = marked(*image, cell.topLeft() + QPoint(1, 3), below, down);
        const int rightEdge = marked(*image, cell.topRight() + QPoint(-1, 3), below, down);
        if (on) {
            // The full count means an unbroken line; a dotted focus rectangle would fall short.
            EXPECT_EQ(top, across);
            EXPECT_EQ(bottom, across);
            EXPECT_EQ(left, down);
            EXPECT_EQ(rightEdge, down);
        } else {
            EXPECT_EQ(top + bottom + left + rightEdge, 0);
        }
    }
    // The other cells of the row look the same either way.
    for (int y = other.top(); y <= other.bottom(); ++y)
        for (int x = other.left() + 3; x <= other.right(); ++x)
            ASSERT_FALSE(differs(x, y)) << x << "," << y;
}
