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
#include "display/BoardLayout.h"
#include "platform/Settings.h"

namespace {

// 36,000 s in microseconds, the unit of the MicroStart and MicroFinish fields.
constexpr int64_t TenOClock = 36'000'000'000;

// Every text as long as race day gives them, in every section.
void CrowdedRace(RaceState& state, int runs)
{
    state.ConnectedSoftware = u"QB";
    state.RaceData().CurrentSex = 1;
    SexType& men = state.RaceData().SexData[1];
    men.NonComp.Header.NumRuns = runs;
    men.NonComp.Header.RaceName = u"Nordic Valley Open Giant Slalom Championship Final";
    // The bibs are 101 to 108, which the timing lines at the end of this function and the DNF
    // notice in the second test refer to.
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
            // Milliseconds turned into microseconds: racer 1 takes 60.01 s and racer 8 takes 60.08
            // s, so no two racers tie in a run.
            c.Time[run].MicroFinish = TenOClock + (60'000 + i * 10) * 1000LL;
        }
    }
    for (int line = 1; line <= 8; ++line)
        StoreTimingLine(state.TimingLines, line,
                        AsciiText(std::to_string(100 + line) + ",1:00.12 (1),1:00.34 (2),2:00.46 (1),"));
}

} // namespace

// Grabs the drawn grid as an image and looks at its pixels cell by cell, so it judges what was
// really painted rather than what the font metrics promise. The strip of one text gap at the right
// of each checked cell must hold nothing but background.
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
        // The window is a local variable, so Qt must not delete it when it closes.
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        window.resize(c.width, c.height);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        host.Course();
        QTableWidget& grid = Child<QTableWidget>(window, "boardGrid");
        // A selected or focused cell may be painted differently, and the scan below would take
        // that for text.
        grid.clearSelection();
        grid.clearFocus();
        ASSERT_EQ(grid.rowCount(), 20);
        // The viewport is grabbed rather than the whole grid because visualRect gives its
        // rectangles in viewport coordinates.
        const QImage image = grid.viewport()->grab().toImage();
        const int gap = BoardCellDelegate::textGap(grid.font());
        // With a gap of nothing the strip checked below would be empty and the test would pass
        // whatever was drawn.
        ASSERT_GE(gap, 3);

        for (int row = 0; row < grid.rowCount(); ++row) {
            for (int col = 0; col < grid.columnCount(); ++col) {
                const QTableWidgetItem* item = grid.item(row, col);
                // In a row whose first cell spans several columns, the cells further right are
                // covered by it and have no area of their own to scan.
                if (!item || item->text().isEmpty() || (col > 0 && grid.columnSpan(row, 0) > 1))
                    continue;
                const QRect cell = grid.visualRect(grid.model()->index(row, col));
                // Taken at the left edge, halfway down, where the text has not begun yet. A pixel
                // of any other colour then counts as drawn.
                const QRgb background = image.pixel(cell.left(), cell.center().y());
                bool inked = false;
                // The top and bottom pixel rows of the cell are left out, so a line along its edge
                // is not mistaken for text.
                for (int y = cell.top() + 1; y < cell.bottom(); ++y)
                    for (int x = cell.left(); x <= cell.right(); ++x) {
                        const bool drawn = image.pixel(x, y) != background;
                        inked = inked || drawn;
                        // For a cell ending at x 199 and a gap of 3, a drawn pixel at 197, 198 or
                        // 199 fails.
                        if (drawn && x > cell.right() - gap)
                            FAIL() << "row " << row << " column " << col << " '" << item->text().toStdString()
                                   << "' drawn at x " << x << " of a cell ending at " << cell.right();
                    }
                // Without this a blank image would pass, as it has no ink in the gap either.
                EXPECT_TRUE(inked) << "row " << row << " column " << col << " shows nothing";
            }
        }

        // The section labels span their empty rows, so they are read whole.
        for (const int row : {1, 4, 9, 14}) {
            const QString label = grid.item(row, 0)->text();
            EXPECT_EQ(grid.columnSpan(row, 0), grid.columnCount()) << label.toStdString();
            const QRect cell = grid.visualRect(grid.model()->index(row, 0));
            // The label needs a gap on both sides within the spanned width.
            EXPECT_LT(QFontMetrics(grid.font()).horizontalAdvance(label) + 2 * gap, cell.width())
                << label.toStdString();
        }

        // One line above the board, as large as the board's rows.
        const QLabel& title = Child<QLabel>(window, "boardTitle");
        // A race name too long for the line may be shortened; U+2026 is the ellipsis that marks
        // it.
        EXPECT_TRUE(title.text().startsWith(QStringLiteral("Nordic Valley")) || title.text().contains(QChar(0x2026)));
        EXPECT_LE(title.fontMetrics().horizontalAdvance(title.text()), title.contentsRect().width());
        // Less than two line heights means the title has not wrapped.
        EXPECT_LT(title.height(), 2 * title.fontMetrics().height());
        EXPECT_GE(title.font().pixelSize(), grid.rowHeight(2) / 2);
        EXPECT_EQ(Child<QLabel>(window, "boardClock").text().size(), 8);
    }
}

// Asks the delegate itself for the text it would draw in a given width, then compares it with the
// item's full text. Both sizes use the same crowded race, so the notice and the corner line must
// grow with the window while the texts stay the same.
TEST(BoardReadability, CutTextsEndInAnEllipsisAndTheNoticesGrowWithTheBoard)
{
    for (const QSize size : {QSize(1920, 1080), QSize(3840, 2160)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        ViewsHost host;
        CrowdedRace(host.state(), 2);
        // Bib 101 is the first racer of the crowded race; naming it here is what brings up the
        // notice checked below.
        host.state().DNFBib = u"101";
        host.views.settings().setHighContrast(true);
        BoardWindow window(host.views, BoardWindow::Mode::Window);
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        window.setLook({BoardLayoutKind::FinishArea, 1});
        window.resize(size);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        host.Course();
        QTableWidget& grid = Child<QTableWidget>(window, "boardGrid");
        const auto* delegate = dynamic_cast<const BoardCellDelegate*>(grid.itemDelegate());
        ASSERT_NE(delegate, nullptr);

        // Every text too long for its cell is drawn cut, with "…" at its end.
        int cut = 0;
        for (int row = 2; row < grid.rowCount(); ++row) {
            for (int col = 1; col < grid.columnCount(); ++col) {
                const QTableWidgetItem* item = grid.item(row, col);
                if (!item || item->text().isEmpty() || grid.columnSpan(row, 0) > 1)
                    continue;
                // The room for text is the column less a gap on either side: a 300 pixel column
                // with a gap of 4 leaves 292.
                const int room = grid.columnWidth(col) - 2 * BoardCellDelegate::textGap(grid.font());
                const QString drawn = delegate->fitted(item->text(), grid.font(), room);
                // A text that fits must come back unchanged, so shortening too eagerly fails as
                // well.
                if (QFontMetrics(grid.font()).horizontalAdvance(item->text()) <= room) {
                    EXPECT_EQ(drawn, item->text());
                    continue;
                }
                ++cut;
                EXPECT_TRUE(drawn.endsWith(QChar(0x2026))) << drawn.toStdString();
                EXPECT_LE(QFontMetrics(grid.font()).horizontalAdvance(drawn), room) << drawn.toStdString();
            }
        }
        // Guards the loop above: if nothing had been too long, the ellipsis checks would never
        // have run.
        EXPECT_GT(cut, 0) << "the crowded race has names too long for the board";

        // The DNF notice in type the size of the rows, across most of the board.
        const QLabel& notice = Child<QLabel>(window, "boardDnfPanel");
        ASSERT_TRUE(notice.isVisible());
        // Eight tenths of a row in whole pixels: a row 54 high asks for type of at least 43.
        EXPECT_GE(notice.font().pixelSize(), grid.rowHeight(2) * 8 / 10);
        EXPECT_GE(notice.width(), grid.width() / 2);
        EXPECT_LE(notice.fontMetrics().horizontalAdvance(notice.text()), notice.contentsRect().width());
        // The corner line large enough to read across the finish area, white on black.
        const QLabel& corner = Child<QLabel>(window, "linkCorner");
        // That is 27 pixels on the 1080 screen and 54 on the 2160 one.
        EXPECT_GE(corner.font().pixelSize(), size.height() / 40);
        // A child widget paints its palette's Window colour only with this set; the black checked
        // next would otherwise not be seen.
        EXPECT_TRUE(corner.autoFillBackground());
        EXPECT_EQ(corner.palette().color(QPalette::Window), QColor(Qt::black));
        EXPECT_EQ(corner.palette().color(QPalette::WindowText), QColor(Qt::white));
    }
}
