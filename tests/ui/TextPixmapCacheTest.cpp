// Text drawn through the pixmap cache looks as text drawn directly does,
// whatever changed since the last draw (colour, type, box, alignment, device
// pixel ratio), and the cache keeps to its bound.

#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <cstdlib>

#include "ui/common/LargeTypeLabel.h"
#include "ui/common/TextPixmapCache.h"

namespace {

// Compares images pixel by pixel: text drawn through TextPixmapCache or a LargeTypeLabel against
// the same text drawn by QPainter or a plain QLabel. Each comparison first counts the pixels the
// text inked, requires enough of them that a blank image cannot pass, and then lets one in a
// hundred differ. One cache or label lives through a whole series of cases, so a pixmap kept from
// an earlier case would show up in a later one. The remaining checks hold the cache to its memory
// bound.
struct DrawCase {
    const char* name;
    int pixels; // type size
    bool italic;
    QColor colour;
    QRect box;
    int alignment;
    qreal ratio;
    const char* text = nullptr; // the name and time otherwise
};

// Sized in pixels and not points, so the type is equally large whatever the screen's resolution.
QFont BoardFont(int pixels, bool italic)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixels);
    font.setBold(true);
    font.setItalic(italic);
    return font;
}

// Always 1000 x 200 in painter coordinates; only the pixels behind them change, to 1500 x 300 at a
// ratio of 1.5. The boxes of the cases therefore fit at every ratio.
QImage Canvas(qreal ratio)
{
    QImage image(qRound(1000 * ratio), qRound(200 * ratio), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(QColor(20, 20, 20));
    return image;
}

// Pixels whose colour differs by more than a rounding between the two.
int Differing(const QImage& a, const QImage& b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            // The three channel differences are added up: 8 in each makes 24 and still passes, 9 +
            // 8 + 8 = 25 counts. Both images must have the same size, since the loops run over a's
            // pixels and read b at the same places.
            if (std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue()) > 24)
                ++count;
        }
    return count;
}

// Pixels the text coloured at all.
int Inked(const QImage& image)
{
    // The blank canvas is made with the image's own ratio so that the two sizes match.
    return Differing(image, Canvas(image.devicePixelRatio()));
}

TEST(TextPixmapCache, DrawsWhatDrawingTheTextDirectlyDrawsAfterEveryChange)
{
    const QString text = QStringLiteral("HALVORSEN-BRENNA, \u00c9irik  1:43.52 (15)");
    // One cache for all, in this order: each case changes one thing the
    // one before drew, so a pixmap kept for the wrong key shows.
    const DrawCase cases[] = {
        {"LargeType", 80, false, Qt::white, QRect(10, 20, 980, 130), Qt::AlignLeft | Qt::AlignVCenter, 1},
        {"OtherColour", 80, false, QColor(255, 221, 0), QRect(10, 20, 980, 130), Qt::AlignLeft | Qt::AlignVCenter, 1},
        {"LargerType", 90, false, QColor(255, 221, 0), QRect(10, 20, 980, 130), Qt::AlignLeft | Qt::AlignVCenter, 1},
        {"NarrowBoxCutsTheText", 90, false, QColor(255, 221, 0), QRect(10, 20, 400, 130),
         Qt::AlignLeft | Qt::AlignVCenter, 1},
        {"RightAligned", 90, false, QColor(255, 221, 0), QRect(10, 20, 400, 130), Qt::AlignRight | Qt::AlignVCenter,
         1},
        {"Centred", 90, false, QColor(255, 221, 0), QRect(10, 20, 400, 130), Qt::AlignHCenter | Qt::AlignVCenter, 1},
        {"LowerBox", 90, false, QColor(255, 221, 0), QRect(10, 40, 400, 150), Qt::AlignHCenter | Qt::AlignBottom, 1},
        {"Italic", 90, true, QColor(255, 221, 0), QRect(10, 40, 400, 150), Qt::AlignHCenter | Qt::AlignBottom, 1},
        {"TwiceThePixels", 90, true, QColor(255, 221, 0), QRect(10, 40, 400, 150), Qt::AlignHCenter | Qt::AlignBottom,
         2},
        {"SmallTypeTwiceThePixels", 40, false, Qt::white, QRect(10, 20, 980, 130), Qt::AlignLeft | Qt::AlignVCenter,
         2},
        {"SmallType", 20, false, Qt::white, QRect(10, 20, 980, 130), Qt::AlignLeft | Qt::AlignVCenter, 1},
        {"SmallTypeRightAligned", 20, false, Qt::white, QRect(10, 20, 400, 130), Qt::AlignRight | Qt::AlignVCenter, 1},
        {"SmallTypeCentredLow", 20, false, Qt::white, QRect(10, 40, 400, 150), Qt::AlignHCenter | Qt::AlignBottom, 1},
        {"SmallTypeCut", 20, false, QColor(255, 221, 0), QRect(10, 20, 200, 130), Qt::AlignLeft | Qt::AlignVCenter,
         1},
        {"SmallTypeOtherPixels", 20, false, QColor(255, 221, 0), QRect(10, 20, 200, 130),
         Qt::AlignLeft | Qt::AlignVCenter, 1.5},
        // Results come padded with spaces, on either side.
        {"SmallTypePaddedRight", 20, false, Qt::white, QRect(10, 20, 400, 130), Qt::AlignRight | Qt::AlignVCenter, 1,
         "    50.12 (1)  "},
        {"SmallTypePaddedLeft", 20, false, Qt::white, QRect(10, 20, 400, 130), Qt::AlignLeft | Qt::AlignVCenter, 1,
         "    50.12 (1)  "},
        {"LargeTypePaddedRight", 80, false, Qt::white, QRect(10, 20, 980, 130), Qt::AlignRight | Qt::AlignVCenter, 1,
         "    50.12 (1)  "},
    };
    TextPixmapCache cache;
    for (const DrawCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QFont font = BoardFont(c.pixels, c.italic);
        const int flags = c.alignment | Qt::TextSingleLine;
        const QString shown = c.text ? QString::fromLatin1(c.text) : text;
        QImage direct = Canvas(c.ratio);
        {
            // The inner block ends the painter before the image is read.
            QPainter painter(&direct);
            // Cuts off ink that would run past the box, as in NarrowBoxCutsTheText. The painter
            // handed to the cache below gets no clip, so the cache has to keep within the box by
            // itself.
            painter.setClipRect(c.box);
            painter.setFont(font);
            painter.setPen(c.colour);
            painter.drawText(c.box, flags, shown);
        }
        // Twice: once made, once from the kept pixmap.
        for (int draw = 0; draw < 2; ++draw) {
            QImage cached = Canvas(c.ratio);
            {
                QPainter painter(&cached);
                // Font and colour go in as arguments; this painter is given neither, unlike the
                // direct one.
                cache.draw(painter, c.box, flags, shown, font, c.colour);
            }
            const int inked = Inked(direct);
            // Makes the limit below meaningful: with more than 500 inked pixels, at least 5 may
            // differ, and a cache that draws nothing is far over it.
            ASSERT_GT(inked, 500);
            EXPECT_LE(Differing(cached, direct), inked / 100) << "draw " << draw;
        }
    }
    // Large type went through pixmaps; small type stayed with Qt's glyphs.
    QImage probe = Canvas(1);
    // The device is passed along with the font. This probe has a ratio of 1, so the answers say
    // nothing about 40-pixel type on a canvas with twice the pixels.
    EXPECT_TRUE(cache.pastGlyphImages(BoardFont(80, false), &probe));
    EXPECT_FALSE(cache.pastGlyphImages(BoardFont(40, false), &probe));
    EXPECT_GT(cache.keptKiB(), 0);
}

TEST(TextPixmapCache, KeepsToItsBoundAndStillDrawsWhatItCannotKeep)
{
    TextPixmapCache cache(2048);
    const QFont font = BoardFont(80, false);
    QImage image = Canvas(1);
    QPainter painter(&image);
    // Each text is new, so every draw asks for another pixmap. Were the whole box kept at four
    // bytes a pixel, one would take 1000 x 150 x 4 bytes, about 586 KiB, and the bound would be
    // reached within a few draws.
    for (int i = 0; i < 200; ++i) {
        cache.draw(painter, QRect(0, 0, 1000, 150), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Bib %1 BERG, Anna").arg(i), font, Qt::white);
        // Checked after every draw, so the cache may not go over its bound even for a while.
        ASSERT_LE(cache.keptKiB(), cache.maxKiB()) << i;
    }
    // Without this, a cache that never kept anything would pass the loop.
    EXPECT_GT(cache.keptKiB(), 0);

    // A text larger than the whole bound is drawn all the same.
    TextPixmapCache tiny(1);
    QImage drawn = Canvas(1);
    {
        QPainter into(&drawn);
        tiny.draw(into, QRect(0, 0, 1000, 150), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("BERG, Anna"), font,
                  Qt::white);
    }
    EXPECT_GT(Inked(drawn), 500);
    // Nothing may stay behind from a text that did not fit.
    EXPECT_EQ(tiny.keptKiB(), 0);
}

TEST(LargeTypeLabel, LooksAsAPlainLabelDoesAsItsTextAndColourChange)
{
    // The first two steps differ only in colour, so a pixmap found by its text alone would come
    // out black in the second.
    const struct {
        const char* text;
        QColor colour;
        Qt::Alignment alignment;
        int pixels;
    } steps[] = {
        {"Run 1   50.00   Rank 1", Qt::black, Qt::AlignLeft | Qt::AlignVCenter, 90},
        {"Run 1   50.00   Rank 1", QColor(198, 40, 40), Qt::AlignLeft | Qt::AlignVCenter, 90},
        {"+1.23", QColor(46, 125, 50), Qt::AlignRight | Qt::AlignVCenter, 90},
        {"10:42:13", Qt::black, Qt::AlignRight | Qt::AlignVCenter, 30}, // small type: drawn as any label
    };
    // Both labels are kept from step to step, so each step is a change to a label that has already
    // been drawn.
    LargeTypeLabel large;
    QLabel plain;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.text);
        // The cast gives both pointers one type, without which the braced list has no type to loop
        // over.
        for (QLabel* label : {static_cast<QLabel*>(&large), &plain}) {
            label->setFont(BoardFont(step.pixels, false));
            label->setText(QString::fromLatin1(step.text));
            label->setAlignment(step.alignment);
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, step.colour);
            label->setPalette(palette);
            label->resize(1100, 140);
        }
        // Both grabs are brought to one format, so that only the drawing can make them differ.
        const QImage expected = plain.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QImage got = large.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // Stops here on a mismatch, because Differing would read outside the smaller image.
        ASSERT_EQ(got.size(), expected.size());
        QImage background(expected.size(), expected.format());
        // Labels are drawn on their own window colour and not on the dark canvas, so the ink is
        // counted against a plain fill of that colour.
        background.fill(plain.palette().color(QPalette::Window));
        const int inked = Differing(expected, background);
        ASSERT_GT(inked, 200);
        EXPECT_LE(Differing(got, expected), inked / 100);
    }
    // Shows that the large steps did go through the label's cache; equal looks alone would not
    // tell.
    EXPECT_GT(large.texts().keptKiB(), 0);
}

} // namespace
