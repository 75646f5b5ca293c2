#pragma once
// Text in large type drawn once into a pixmap and from then on copied. Past
// the size Qt keeps glyph images for (64 device pixels unless
// QT_MAX_CACHED_GLYPH_SIZE says otherwise: a board on a 4K screen gets
// there), every paint would shape the text again and fill each glyph's
// outline; a copied pixmap costs a fraction of that. Smaller type is drawn
// from Qt's own glyph images, which is faster than any pixmap, laid out once
// per text and font (QStaticText, a few thousand at most) rather than on
// every paint.
//
// A pixmap is made per text, font, colour, box size, alignment, dots per
// inch and device pixel ratio: everything that changes its pixels. The least
// recently drawn go once the bound is reached.

#include <QColor>
#include <QHash>
#include <QPixmap>
#include <QSize>
#include <QStaticText>
#include <QString>

class QFont;
class QPaintDevice;
class QPainter;
class QRect;

class TextPixmapCache {
public:
    // About 4K board's worth of text twice over.
    static constexpr int DefaultMaxKiB = 48 * 1024;
    explicit TextPixmapCache(int maxKiB = DefaultMaxKiB);

    // As painter.drawText(rect, flags, text) with font and colour, one line,
    // clipped to rect.
    void draw(QPainter& painter, const QRect& rect, int flags, const QString& text, const QFont& font,
              const QColor& colour);

    // Kibibytes the pixmaps kept take, and the most they may.
    int keptKiB() const { return static_cast<int>(keptBytes_ / 1024); }
    int maxKiB() const { return static_cast<int>(maxBytes_ / 1024); }
    void clear();
    // Qt would fill the glyphs' outlines: the type is past its glyph images.
    bool pastGlyphImages(const QFont& font, const QPaintDevice* device) const;

    struct Key {
        QString text;
        QString font;
        QRgb colour = 0;
        QSize size;
        int flags = 0;
        int dpi = 0;
        qreal ratio = 1;
        bool operator==(const Key&) const = default;
    };

private:
    struct Entry {
        QPixmap pixmap;
        int left = 0; // where in the box the pixmap starts
        int top = 0;
        qint64 bytes = 0;
        quint64 lastDrawn = 0;
    };
    // Down to three quarters of the bound, the least recently drawn first.
    void makeRoom(qint64 bytes);

    QHash<Key, Entry> pixmaps_;
    // Smaller type, laid out once, and the height drawText aligns it by:
    // the font's ascent and descent, without the leading a QStaticText adds.
    struct LaidOut {
        QStaticText line;
        qreal height = 0;
    };
    // By text and font at its dots per inch.
    QHash<QPair<QString, QString>, LaidOut> laidOut_;
    qint64 maxBytes_;
    int glyphImageLimit_;
    qint64 keptBytes_ = 0;
    quint64 draws_ = 0;
};

size_t qHash(const TextPixmapCache::Key& key, size_t seed = 0);
