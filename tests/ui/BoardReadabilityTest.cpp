// The board drawn offscreen at the sizes of the screens it goes on: no text
// runs into the next column, the section labels are never cut, and the title
// line stays one line that grows with the board.

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QTableWidget>
#include <QTest>

#include "race/Conversions.h"
#include "support/Child.h"
#include "support/ViewsHost.h"
#include "ui/board/BoardCellDelegate.h"
#include "ui/board/BoardWindow.h"

namespace {

constexpr int64_t TenOClock = 36'000'000'000;

// Every text as long as race day gives them, in every section.
void CrowdedRace(RaceState& state, int runs)
{
    state.ConnectedSoftware = u"QB";
    state.RaceData().CurrentSex = 1;
    SexType& men = state.RaceData().SexData[1];
    men.NonComp.Header.NumRuns = runs;
    men.NonComp.Header.RaceName = u"Nordic Valley Open Giant Slalom Championship Final";
    for (int i = 1; i <= 8; ++i) {
        const int slot = FindOrAddCompetitor(state.RaceData(), 1, i);
        QBCompetitorType& c = men.Competitors[slot];
        c.Bib = AsciiText(std::to_string(100 + i));
        c.Name = u"VAN DER BERGHE-LINDQVIST, Anna-Maria Josefine";
        c.Team = u"Summit TSR Alpine";
        c.CompClass = u"U16 Masters Open";
        c.ClubQuota = u"Nordic Valley Ski Club";
        for (int run = 1; run <= runs; ++run) {
            c.Time[run].Status = 1;
            c.Time[run].MicroStart = TenOClock;
            c.Time[run].MicroFinish = TenOClock + (60'000 + i * 10) * 1000LL;
        }
    }
    for (int line = 1; line <= 8; ++line)
        StoreTimingLine(state.TimingLines, line,
                        AsciiText(std::to_string(100 + line) + ",1:00.12 (1),1:00.34 (2),2:00.46 (1),"));
}

} // namespace

TEST(BoardReadability, TextStopsShortOfTheNextColumnAtScreenSizes)
{
    struct Case {
        int width;
        int height;
        int runs;
    };
    for (const Case c : {Case{1024, 768, 1}, Case{1024, 768, 2}, Case{1920, 1080, 1}, Case{1920, 1080, 2}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << ", " << c.runs << " run(s)");
        ViewsHost host;
        CrowdedRace(host.state(), c.runs);
        BoardWindow window(host.views, BoardWindow::Mode::Window);
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        window.resize(c.width, c.height);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        host.Course();
        QTableWidget& grid = Child<QTableWidget>(window, "boardGrid");
        grid.clearSelection();
        grid.clearFocus();
        ASSERT_EQ(grid.rowCount(), 20);
        const QImage image = grid.viewport()->grab().toImage();
        const int gap = BoardCellDelegate::textGap(grid.font());
        ASSERT_GE(gap, 3);

        for (int row = 0; row < grid.rowCount(); ++row) {
            for (int col = 0; col < grid.columnCount(); ++col) {
                const QTableWidgetItem* item = grid.item(row, col);
                if (!item || item->text().isEmpty() || (col > 0 && grid.columnSpan(row, 0) > 1))
                    continue;
                const QRect cell = grid.visualRect(grid.model()->index(row, col));
                const QRgb background = image.pixel(cell.left(), cell.center().y());
                bool inked = false;
                for (int y = cell.top() + 1; y < cell.bottom(); ++y)
                    for (int x = cell.left(); x <= cell.right(); ++x) {
                        const bool drawn = image.pixel(x, y) != background;
                        inked = inked || drawn;
                        if (drawn && x > cell.right() - gap)
                            FAIL() << "row " << row << " column " << col << " '" << item->text().toStdString()
                                   << "' drawn at x " << x << " of a cell ending at " << cell.right();
                    }
                EXPECT_TRUE(inked) << "row " << row << " column " << col << " shows nothing";
            }
        }

        // The section labels span their empty rows, so they are read whole.
        for (const int row : {1, 4, 9, 14}) {
            const QString label = grid.item(row, 0)->text();
            EXPECT_EQ(grid.columnSpan(row, 0), grid.columnCount()) << label.toStdString();
            const QRect cell = grid.visualRect(grid.model()->index(row, 0));
            EXPECT_LT(QFontMetrics(grid.font()).horizontalAdvance(label) + 2 * gap, cell.width())
                << label.toStdString();
        }

        // One line above the board, as large as the board's rows.
        const QLabel& title = Child<QLabel>(window, "boardTitle");
        EXPECT_TRUE(title.text().startsWith(QStringLiteral("Nordic Valley")) || title.text().contains(QChar(0x2026)));
        EXPECT_LE(title.fontMetrics().horizontalAdvance(title.text()), title.contentsRect().width());
        EXPECT_LT(title.height(), 2 * title.fontMetrics().height());
        EXPECT_GE(title.font().pixelSize(), grid.rowHeight(2) / 2);
        EXPECT_EQ(Child<QLabel>(window, "boardClock").text().size(), 8);
    }
}
