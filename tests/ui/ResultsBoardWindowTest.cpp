// The paged full results board: its pages follow one another by the timer,
// say which page shows, start again after the last, and the type grows
// with the window.

#include <gtest/gtest.h>

#include <QAction>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QSettings>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <cstdlib>

#include "race/Conversions.h"
#include "session/FollowKeeper.h"
#include "support/Child.h"
#include "support/TestSettings.h"
#include "support/ViewsHost.h"
#include "ui/results/ResultsBoardWindow.h"

namespace {

// A one-run ladies' race of bibs 1 to count, the last bib fastest.
void FinishedLadies(RaceState& state, int count)
{
    state.ConnectedSoftware = u"QB";
    state.RaceData().CurrentSex = 2;
    SexType& ladies = state.RaceData().SexData[2];
    ladies.NonComp.Header.NumRuns = 1;
    ladies.NonComp.Header.RaceName = u"Cup";
    for (int n = 1; n <= count; ++n) {
        const int slot = FindOrAddCompetitor(state.RaceData(), 2, n);
        QBCompetitorType& c = ladies.Competitors[slot];
        c.Bib = AsciiText(std::to_string(n));
        c.Name = AsciiText("RACER " + std::to_string(n));
        c.Time[1].Status = 1;
        c.Time[1].MicroStart = 1'000'000;
        c.Time[1].MicroFinish = 1'000'000 + (90'000 - n * 10) * 1000LL; // the last bib is fastest
    }
}

// The blank pixels between the rank's ink and the bib's in a row of the grid.
int RankBibGap(QTableWidget& grid, int row)
{
    const QImage image = grid.viewport()->grab().toImage();
    const QColor base = grid.palette().color(QPalette::Base);
    const QRect cell = grid.visualRect(grid.model()->index(row, 0));
    const int boundary = grid.columnViewportPosition(1);
    const int end = boundary + grid.columnWidth(1);
    auto inked = [&](int x) {
        for (int y = cell.top() + 1; y < cell.bottom() - 1; ++y) {
            const QColor pixel = image.pixelColor(x * image.width() / grid.viewport()->width(),
                                                  y * image.height() / grid.viewport()->height());
            if (std::abs(pixel.lightness() - base.lightness()) > 60)
                return true;
        }
        return false;
    };
    int lastRank = cell.left();
    for (int x = cell.left(); x < boundary; ++x)
        if (inked(x))
            lastRank = x;
    int firstBib = end;
    for (int x = boundary; x < end; ++x)
        if (inked(x)) {
            firstBib = x;
            break;
        }
    return firstBib - lastRank - 1;
}

} // namespace

TEST(ResultsBoardWindow, PagesByItselfAndScalesWithTheWindow)
{
    ClearTestSettings();
    QSettings(QStringLiteral("Skarvin"), QStringLiteral("Glidepane")).setValue(QStringLiteral("ResultsPageSeconds"), 7);
    ViewsHost host;
    FinishedLadies(host.state(), 45);
    ResultsBoardWindow window(host.views);
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.resize(1024, 768);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const QTimer& timer = Child<QTimer>(window, "resultsPageTimer");
    EXPECT_EQ(timer.interval(), 7000);
    EXPECT_TRUE(timer.isActive());
    const QLabel& page = Child<QLabel>(window, "resultsPage");
    QTableWidget& grid = Child<QTableWidget>(window, "resultsGrid");
    EXPECT_EQ(page.text(), QStringLiteral("page 1 of 3"));
    EXPECT_EQ(Child<QLabel>(window, "resultsHeading").text(),
              QString::fromUtf8("Cup  \u00B7  Ladies  \u00B7  Run 1  \u00B7  Results Run 1"));
    EXPECT_EQ(grid.item(0, 2)->text(), QStringLiteral("Name"));
    EXPECT_EQ(grid.item(1, 1)->text(), QStringLiteral("45"));
    EXPECT_EQ(grid.item(1, 0)->text(), QStringLiteral("1"));

    QMetaObject::invokeMethod(const_cast<QTimer*>(&timer), "timeout", Qt::DirectConnection);
    EXPECT_EQ(page.text(), QStringLiteral("page 2 of 3"));
    EXPECT_EQ(grid.item(1, 0)->text(), QStringLiteral("21"));
    window.nextPage();
    EXPECT_EQ(page.text(), QStringLiteral("page 3 of 3"));
    EXPECT_EQ(grid.item(5, 1)->text(), QStringLiteral("1"));  // the slowest ends the list
    EXPECT_EQ(grid.item(6, 1)->text(), QString());            // the rest of the page is empty
    window.nextPage();
    EXPECT_EQ(page.text(), QStringLiteral("page 1 of 3"));

    // Followed racers stand out, by the bib shown, once the menu asks for it.
    host.views.follow().toggle({FollowKind::Competitor, u"44"});
    EXPECT_FALSE(grid.item(2, 2)->data(Qt::BackgroundRole).isValid());
    Child<QAction>(window, "followMarksAction").trigger();
    EXPECT_TRUE(grid.item(2, 2)->data(Qt::BackgroundRole).isValid()); // bib 44, second fastest
    EXPECT_FALSE(grid.item(1, 2)->data(Qt::BackgroundRole).isValid());
    host.views.follow().toggle({FollowKind::Competitor, u"44"});
    EXPECT_FALSE(grid.item(2, 2)->data(Qt::BackgroundRole).isValid());

    // The type grows with the window and every row of the page still fits,
    // after the title's larger type has taken its share of the height.
    int type = grid.font().pixelSize();
    for (const QSize size : {QSize(1920, 1080), QSize(3840, 2160)}) {
        SCOPED_TRACE(size.width());
        window.resize(size);
        QTest::qWait(50);
        EXPECT_GT(grid.font().pixelSize(), type);
        type = grid.font().pixelSize();
        EXPECT_EQ(grid.rowHeight(20), grid.rowHeight(0));
        EXPECT_LE(grid.rowHeight(0) * 21, grid.height());
    }
    ClearTestSettings();
}

// Rank and bib sit in columns side by side: a full character of blank
// between them, or "13 108" reads as one number, at any size.
TEST(ResultsBoardWindow, RankAndBibNeverRunTogether)
{
    ClearTestSettings();
    ViewsHost host;
    FinishedLadies(host.state(), 120); // bibs 101 to 120 on the first page
    ResultsBoardWindow window(host.views);
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTableWidget& grid = Child<QTableWidget>(window, "resultsGrid");
    for (const QSize size : {QSize(800, 600), QSize(1024, 768), QSize(1920, 1080)}) {
        SCOPED_TRACE(size.width());
        window.resize(size);
        QTest::qWait(50);
        const int digit = QFontMetrics(grid.font()).horizontalAdvance(QLatin1Char('0'));
        for (const int row : {9, 13, 20}) {
            SCOPED_TRACE(row);
            ASSERT_EQ(grid.item(row, 0)->text(), QString::number(row));
            EXPECT_GE(RankBibGap(grid, row), digit);
        }
    }
    ClearTestSettings();
}
