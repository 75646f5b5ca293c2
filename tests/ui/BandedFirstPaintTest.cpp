// A board that grows to a 4K screen paints its content a band at a time
// over a few turns, never stays cut short, and paints whole at once when
// it grows by little.

#include <gtest/gtest.h>

#include <QBackingStore>
#include <QImage>
#include <QTest>

#include "race/RaceDatabase.h"
#include "support/Child.h"
#include "support/ViewsHost.h"
#include "ui/common/BandedFirstPaint.h"
#include "ui/board/BoardWindow.h"

namespace {

struct Board {
    ViewsHost host;
    BoardWindow window{host.views, BoardWindow::Mode::Window};
    BandedFirstPaint& bands = Child<BandedFirstPaint>(window, "bandedFirstPaint");
    QWidget& content = Child<QWidget>(window, "windowContent");

    Board()
    {
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        window.resize(800, 450);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(bands.bands(), 0);
    }
};

} // namespace

TEST(BandedFirstPaint, A4KGrowthShowsTheTopBandFirstAndEndsWhole)
{
    Board board;
    EXPECT_TRUE(board.content.mask().isEmpty());
    board.window.resize(3840, 2160);
    ASSERT_GT(board.bands.bands(), 1);
    const QRect first = board.content.mask().boundingRect();
    EXPECT_EQ(first.top(), 0);
    EXPECT_EQ(first.width(), 3840);
    EXPECT_LE(first.height(), 2160 / 2);
    EXPECT_GT(first.height(), 0);

    // Each turn shows more, from the top, until nothing is held back.
    int shown = first.height();
    for (int turn = 0; turn < 200 && board.bands.bands() > 0; ++turn) {
        QTest::qWait(1);
        const QRect now = board.content.mask().boundingRect();
        if (board.bands.bands() > 0) {
            EXPECT_GE(now.height(), shown);
            shown = now.height();
        }
    }
    EXPECT_EQ(board.bands.bands(), 0);
    EXPECT_TRUE(board.content.mask().isEmpty());
    EXPECT_EQ(board.content.geometry(), board.window.rect());

    // What the window's buffer holds, as the screen shows it, is the whole
    // board as a fresh render draws it: no band was left unpainted.
    QTest::qWait(20);
    const auto* store = dynamic_cast<const QImage*>(board.window.backingStore()->paintDevice());
    ASSERT_NE(store, nullptr);
    const QImage rendered = board.window.grab().toImage().convertToFormat(store->format());
    ASSERT_EQ(rendered.size(), store->size());
    int differing = 0;
    for (int y = 0; y < rendered.height(); y += 3)
        for (int x = 0; x < rendered.width(); x += 3)
            differing += rendered.pixel(x, y) != store->pixel(x, y);
    EXPECT_LT(differing, rendered.width() * rendered.height() / 9 / 1000);
}

TEST(BandedFirstPaint, SmallGrowthAGrabOrAHideNeverHoldsTheContentBack)
{
    Board board;
    board.window.resize(1280, 720); // 0.6 million new pixels: painted at once
    EXPECT_EQ(board.bands.bands(), 0);
    EXPECT_TRUE(board.content.mask().isEmpty());

    // A grab sends a resize of Qt's own, with no old size: nothing grew.
    board.window.resize(3840, 2160);
    QTRY_COMPARE(board.bands.bands(), 0);
    board.window.grab();
    EXPECT_EQ(board.bands.bands(), 0);
    EXPECT_TRUE(board.content.mask().isEmpty());
    board.window.resize(800, 450);

    board.window.resize(3840, 2160);
    ASSERT_GT(board.bands.bands(), 0);
    board.window.hide();
    EXPECT_EQ(board.bands.bands(), 0);
    EXPECT_TRUE(board.content.mask().isEmpty());
}
