// The Splits tab: the table of the run in progress, its sort, and the two
// pictures drawn where the table's numbers put them.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

#include "platform/FileDialogs.h"
#include "platform/MessageBoxes.h"
#include "support/Child.h"
#include "support/TestSettings.h"
#include "support/ViewsHost.h"
#include "ui/splits/GapChart.h"
#include "ui/splits/SectorHeatMap.h"
#include "ui/splits/SplitsPage.h"

namespace {

// Puts five hand-made runs into a race, shows a SplitsPage on it and reads back what a user would
// see: cell texts and their order, the selected racer, and pixels of the two pictures. The fixture
// writes the runs straight into the host's race state, then emits replyApplied and flushes the
// views; a test that changes a time must repeat both steps before it reads the page. For the
// pictures, the tests ask each widget where it put a bar or cell, then check the grabbed image at
// that place.
constexpr int64_t Origin = int64_t{36000} * 1000000;

struct RacerRun {
    const char16_t* bib;
    int32_t status;
    int64_t split1, split2, finish; // ms after the start, 0: none
};

// C wins; A led at both splits; B has the best first sector; E is
// disqualified with the fastest times of all.
const RacerRun Field[] = {
    {u"11", 1, 20000, 40010, 60000},
    {u"12", 1, 19500, 40010, 60100},
    {u"13", 1, 20500, 40500, 59900},
    {u"14", 2, 19900, 0, 0},
    {u"15", 4, 18000, 36000, 55000},
};

struct SplitsFixture : ::testing::Test {
    ViewsHost host;
    RecordingMessageBoxes boxes;
    // Keep this member last: members are destroyed in reverse order, so the page goes before the
    // views and message boxes it was built on.
    std::unique_ptr<SplitsPage> page;

    void SetUp() override
    {
        ClearTestSettings();
        RaceState& state = host.state();
        state.ConnectedSoftware = u"QB";
        state.RaceData().CurrentSex = 1;
        state.RaceData().SexData[1].NonComp.Header.NumRuns = 1;
        state.RaceData().SexData[1].NonComp.Header.NumIntervals = 2;
        int32_t id = 1;
        for (const RacerRun& run : Field) {
            // Ids run from 1 in the order of Field, so bib 11 is id 1 and bib 12 is id 2. The
            // tests rely on this when they look up combo box data and when they write to
            // Competitors[2].
            QBCompetitorType& c = state.RaceData().SexData[1].Competitors[FindOrAddCompetitor(state.RaceData(), 1, id)];
            c.CompID = id++;
            c.Bib = run.bib;
            c.Name = u"RACER " + Text(run.bib);
            TimeType& t = c.Time[1];
            t.Status = run.status;
            t.MicroStart = Origin;
            // Milliseconds become microseconds on top of the start: 19500 gives Origin +
            // 19,500,000. A missing time must stay a plain 0, since Origin + 0 would read as a
            // split taken at the very start.
            t.MicroInterval[1] = run.split1 ? Origin + run.split1 * 1000 : 0;
            t.MicroInterval[2] = run.split2 ? Origin + run.split2 * 1000 : 0;
            t.MicroFinish = run.finish ? Origin + run.finish * 1000 : 0;
        }
        page = std::make_unique<SplitsPage>(host.views, boxes);
        page->resize(1200, 800);
        page->show();
        // The state was filled directly, which tells nobody. The signal and the flush bring the
        // page up to date before a test reads its first cell.
        emit host.session.replyApplied();
        host.views.flush();
    }

    QTableView& table() { return Child<QTableView>(*page, "splitsTable"); }
    QString cell(int row, int column) { return table().model()->index(row, column).data().toString(); }
    QString header(int column) { return table().model()->headerData(column, Qt::Horizontal).toString(); }
    int columnNamed(const QString& name)
    {
        for (int c = 0; c < table().model()->columnCount(); ++c)
            if (header(c) == name)
                return c;
        return -1;
    }
    // Reads the model the view shows, so the bibs come in the order of the last sort and not in
    // that of Field.
    QStringList bibsInOrder()
    {
        QStringList bibs;
        for (int r = 0; r < table().model()->rowCount(); ++r)
            bibs << cell(r, 0);
        return bibs;
    }
};

TEST_F(SplitsFixture, TableSortsByAnyColumnAndMarksTheBest)
{
    QStringList headers;
    for (int c = 0; c < table().model()->columnCount(); ++c)
        headers << header(c);
    EXPECT_EQ(headers, (QStringList{"Bib", "Name", "Split 1", "Split 2", "Finish", "Start - 1", "1 - 2", "2 - Finish"}));

    const int finish = columnNamed(QStringLiteral("Finish"));
    table().sortByColumn(finish, Qt::AscendingOrder);
    // Finished by time, then the disqualified and the DNF, who have no time.
    EXPECT_EQ(bibsInOrder().mid(0, 3), (QStringList{"13", "11", "12"}));
    // Bib 15's stored 55.00 is faster but takes no rank, because its status is 4.
    EXPECT_EQ(cell(0, finish), QStringLiteral("59.90 (1)"));
    // From 60 seconds on, the time is shown with minutes. The gap is to the best finish: 60.00 -
    // 59.90 = +0.10.
    EXPECT_EQ(cell(1, finish), QStringLiteral("1:00.00 (2)  +0.10"));
    EXPECT_TRUE(table().model()->index(0, finish).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(table().model()->index(1, finish).data(Qt::FontRole).value<QFont>().bold());
    // The status text replaces the time even for bib 15, which has a finish stored.
    EXPECT_EQ((QStringList{cell(3, finish), cell(4, finish)}), (QStringList{"DNF", "DSQ"}));

    // The middle sector: C 20.00, A 20.01, B 20.51; the DNF has none.
    const int middle = columnNamed(QStringLiteral("1 - 2"));
    table().sortByColumn(middle, Qt::AscendingOrder);
    EXPECT_EQ(bibsInOrder().mid(0, 3), (QStringList{"13", "11", "12"}));
    EXPECT_EQ(cell(0, middle), QStringLiteral("20.00 (1)"));
    // Descending order puts the smallest time last. That is 12's 19.50 and not 15's 18.00, so a
    // disqualified racer's split does not sort as a time.
    table().sortByColumn(columnNamed(QStringLiteral("Split 1")), Qt::DescendingOrder);
    EXPECT_EQ(bibsInOrder().last(), QStringLiteral("12"));

    // 19.50 + 20.00 + 19.40.
    EXPECT_EQ(Child<QLabel>(*page, "splitsTheoreticalBest").text(),
              QStringLiteral("Theoretical best (the best sectors added up): 58.90"));
}

// A new time re-sorts the table in place: the racer picked stays picked.
TEST_F(SplitsFixture, ANewTimeKeepsTheSelectedRacer)
{
    const int finish = columnNamed(QStringLiteral("Finish"));
    table().sortByColumn(finish, Qt::AscendingOrder);
    table().selectRow(2); // 12, third
    ASSERT_EQ(cell(2, 0), QStringLiteral("12"));
    // 12's finish becomes the best, 59.00.
    host.state().RaceData().SexData[1].Competitors[2].Time[1].MicroFinish = Origin + 59'000'000;
    // The line above changes only the stored time; the table learns of it here.
    emit host.session.replyApplied();
    host.views.flush();
    EXPECT_EQ(bibsInOrder().mid(0, 3), (QStringList{"12", "13", "11"}));
    // Bib 12 has moved from row 2 to row 0, so a selection held by row number would now be on 11.
    // selectedRows() gives the index in column 0, which is why its data is the bib.
    const QModelIndexList selected = table().selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0].data().toString(), QStringLiteral("12"));
    EXPECT_EQ(cell(0, finish), QStringLiteral("59.00 (1)"));
}

// The bars stand where the table's gaps put them: up and red behind, down
// and green ahead, their lengths in proportion to the gaps.
TEST_F(SplitsFixture, GapChartDrawsTheTablesGaps)
{
    QComboBox& racer = Child<QComboBox>(*page, "gapRacerBox");
    // The box items carry the competitor id as their data, not the bib.
    racer.setCurrentIndex(racer.findData(1)); // bib 11 to the leader, 13
    GapChart& chart = Child<GapChart>(*page, "gapChart");
    using Gaps = std::vector<std::optional<int32_t>>;
    // Split 1 20.00 - 20.50, split 2 40.01 - 40.50, finish 60.00 - 59.90.
    ASSERT_EQ(chart.gaps(), (Gaps{-500, -490, 100}));
    const int finish = columnNamed(QStringLiteral("Finish"));
    table().sortByColumn(finish, Qt::AscendingOrder);
    EXPECT_TRUE(cell(1, finish).endsWith(QStringLiteral("+0.10"))) << "the chart's finish gap is the table's";

    const QImage image = chart.grab().toImage();
    for (int i = 0; i < 3; ++i) {
        const QRectF bar = chart.barRect(i);
        ASSERT_FALSE(bar.isEmpty()) << i;
        // The sign of the gap alone picks the colour: -500 and -490 are ahead, 100 is behind.
        const QColor expected = *chart.gaps()[static_cast<size_t>(i)] > 0 ? GapChart::behindColour() : GapChart::aheadColour();
        EXPECT_EQ(image.pixelColor(bar.center().toPoint()), expected) << i;
        // Four pixels left of the bar must still be background, which shows that the bar's left
        // edge is where barRect says.
        EXPECT_EQ(image.pixelColor(QPoint(static_cast<int>(bar.left()) - 4, static_cast<int>(bar.center().y()))), QColor(Qt::white)) << i;
        // Heights are compared with the first bar's, whose gap is 500, so the expected ratios are
        // 1, 490 / 500 = 0.98 and 100 / 500 = 0.2. The tolerance leaves room for rounding to
        // pixels.
        EXPECT_NEAR(bar.height() / chart.barRect(0).height(), std::abs(*chart.gaps()[static_cast<size_t>(i)]) / 500.0, 0.02) << i;
    }
    // y grows downwards, so the bar for being behind ends where the bar for being ahead begins;
    // the extra pixel lets both touch the zero line.
    EXPECT_LT(chart.barRect(2).bottom(), chart.barRect(0).top() + 1) << "behind rises above the line ahead falls from";

    // To another racer: 11 against 12.
    QComboBox& reference = Child<QComboBox>(*page, "gapReferenceBox");
    reference.setCurrentIndex(reference.findData(2));
    // 20.00 - 19.50, 40.01 - 40.01 and 60.00 - 60.10. Equal times give a gap of 0, which is not
    // the same as an empty one.
    EXPECT_EQ(chart.gaps(), (Gaps{500, 0, -100}));
}

TEST_F(SplitsFixture, HeatMapColoursTheTopSectorRanksAndBothPicturesSaveAsPng)
{
    SectorHeatMap& map = Child<SectorHeatMap>(*page, "sectorHeatMap");
    ASSERT_EQ(map.rows().size(), 3u) << "finishers only";
    EXPECT_EQ(map.rows()[0].racer, QStringLiteral("13  RACER 13"));
    // 13's sectors: 20.50 (4), 20.00 (1), 19.40 (1).
    EXPECT_EQ(map.rows()[0].ranks, (std::vector<int32_t>{4, 1, 1}));
    const QImage image = map.grab().toImage();
    for (int s = 0; s < 3; ++s) {
        const QRectF cell = map.cellRect(0, s);
        EXPECT_EQ(image.pixelColor((cell.topLeft() + QPointF(3, 3)).toPoint()), SectorHeatMap::colourOfRank(map.rows()[0].ranks[static_cast<size_t>(s)]));
    }
    EXPECT_NE(SectorHeatMap::colourOfRank(1), SectorHeatMap::colourOfRank(10));

    QTemporaryDir dir;
    ScriptedFileDialogs dialogs;
    // The answers are used up in order, one for each save: the chart, the map, then a path in a
    // folder that was never created, so that the third save fails.
    dialogs.answers << dir.filePath(QStringLiteral("chart.png")) << dir.filePath(QStringLiteral("map.png"))
                    << dir.filePath(QStringLiteral("missing/folder.png"));
    page->setFileDialogs(dialogs);
    Child<QPushButton>(*page, "saveGapChartButton").click();
    Child<QPushButton>(*page, "saveHeatMapButton").click();
    // A file that is missing or unreadable loads as a null image of size 0 x 0, so comparing sizes
    // also proves that the picture was written.
    EXPECT_EQ(QImage(dir.filePath(QStringLiteral("chart.png"))).size(), Child<GapChart>(*page, "gapChart").size());
    EXPECT_EQ(QImage(dir.filePath(QStringLiteral("map.png"))).size(), map.size());
    EXPECT_TRUE(boxes.shown.empty());
    Child<QPushButton>(*page, "saveHeatMapButton").click();
    ASSERT_EQ(boxes.shown.size(), 1u) << "a failed save is told, not passed over";
    EXPECT_EQ(boxes.shown[0].kind, MessageBoxes::Kind::Error);
}

} // namespace
