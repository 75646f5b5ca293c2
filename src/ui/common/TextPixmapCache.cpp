/*
 * Draws a text in a box without laying it out or filling its outlines each time. Type small enough
 * for Qt's glyph images goes through a stored QStaticText; larger type is rendered once into a
 * pixmap and copied from then on. Pixmaps are held to a byte bound by dropping those drawn longest
 * ago, with draws_ as the clock, while layouts are bounded by their number.
 */
#include "ui/common/TextPixmapCache.h"

#include <QFont>
#include <QFontMetrics>
#include <QHashFunctions>
#include <QPaintDevice>
#include <QPainter>
#include <QRect>
#include <QtMath>
#include <algorithm>
#include <utility>
#include <vector>

size_t qHash(const TextPixmapCache::Key& key, size_t seed)
{
    // The key holds the box's size but not its position, so equal texts in equal boxes share a
    // pixmap. With dpi and ratio in it, another screen gets a pixmap of its own.
    return qHashMulti(seed, key.text, key.font, key.colour, key.size.width(), key.size.height(), key.flags, key.dpi,
                      key.ratio);
}

namespace {
// Qt's own default.
constexpr int GlyphImageLimit = 64;
} // namespace

TextPixmapCache::TextPixmapCache(int maxKiB)
    : maxBytes_(qint64{std::max(1, maxKiB)} * 1024),
      glyphImageLimit_(qEnvironmentVariableIntValue("QT_MAX_CACHED_GLYPH_SIZE"))
{
    // An unset or unreadable variable reads as 0 and takes the default.
    if (glyphImageLimit_ <= 0)
        glyphImageLimit_ = GlyphImageLimit;
}

bool TextPixmapCache::pastGlyphImages(const QFont& font, const QPaintDevice* device) const
{
    const qreal dpi = device ? device->logicalDpiY() : 96;
    const qreal ratio = device ? device->devicePixelRatio() : 1.0;
    // pixelSize() is -1 for a font set in points. 36 points at 96 dpi make 48 pixels: within a
    // limit of 64 at ratio 1, past it at ratio 2, where they make 96.
    const qreal pixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * dpi / 72;
    return pixels * ratio > glyphImageLimit_;
}

void TextPixmapCache::clear()
{
    pixmaps_.clear();
    laidOut_.clear();
    keptBytes_ = 0;
}

void TextPixmapCache::makeRoom(qint64 bytes)
{
    if (keptBytes_ + bytes <= maxBytes_)
        return;
    // The keys are copied out first, so removing entries does not disturb a walk over the hash.
    std::vector<std::pair<quint64, Key>> byAge;
    byAge.reserve(static_cast<size_t>(pixmaps_.size()));
    for (auto it = pixmaps_.cbegin(); it != pixmaps_.cend(); ++it)
        byAge.emplace_back(it->lastDrawn, it.key());
    std::sort(byAge.begin(), byAge.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // A quarter free at once, so a board in new type does not sort on every text.
    const qint64 goal = maxBytes_ * 3 / 4 - bytes;
    for (const auto& [age, key] : byAge) {
        if (keptBytes_ <= goal)
            break;
        keptBytes_ -= pixmaps_.value(key).bytes;
        pixmaps_.remove(key);
    }
}

void TextPixmapCache::draw(QPainter& painter, const QRect& rect, int flags, const QString& text, const QFont& font,
                           const QColor& colour)
{
    if (text.isEmpty() || rect.isEmpty())
        return;
    const QPaintDevice* device = painter.device();
    const qreal ratio = device ? device->devicePixelRatio() : 1.0;
    const int dpi = device ? device->logicalDpiY() : 96;
    if (!pastGlyphImages(font, device)) {
        // Must come before the reference below is taken, since clearing would leave it dangling.
        if (laidOut_.size() > 4096)
            laidOut_.clear();
        LaidOut& laidOut = laidOut_[qMakePair(text, font.key() + QLatin1Char('@') + QString::number(dpi))];
        QStaticText& line = laidOut.line;
        // An empty line marks an entry the lookup has just created, as empty texts returned
        // earlier.
        if (line.text().isEmpty()) {
            line.setText(text);
            line.setTextFormat(Qt::PlainText);
            line.prepare(QTransform(), font);
            laidOut.height = QFontMetricsF(font, device).height();
        }
        const QSizeF size(line.size().width(), laidOut.height);
        qreal x = rect.left();
        // right() is the last pixel inside: a box at 10, 100 wide, has right() 109, so a text 30
        // wide starts at 80 and ends at the edge, 110.
        if (flags & Qt::AlignRight)
            x = rect.right() + 1 - size.width();
        else if (flags & Qt::AlignHCenter)
            x = rect.left() + (rect.width() - size.width()) / 2;
        qreal y = rect.top();
        if (flags & Qt::AlignBottom)
            y = rect.bottom() + 1 - size.height();
        else if (flags & Qt::AlignVCenter)
            y = rect.top() + (rect.height() - size.height()) / 2;
        painter.save();
        // Intersecting keeps the caller's own clip in force.
        painter.setClipRect(rect, Qt::IntersectClip);
        painter.setFont(font);
        painter.setPen(colour);
        painter.drawStaticText(QPointF(x, y), line);
        painter.restore();
        return;
    }
    Key key{text, font.key(), colour.rgba(), rect.size(), flags, dpi, ratio};
    ++draws_;
    auto found = pixmaps_.find(key);
    if (found != pixmaps_.end()) {
        found->lastDrawn = draws_;
        painter.drawPixmap(QPoint(rect.left() + found->left, rect.top() + found->top), found->pixmap);
        return;
    }

    Entry made;
    // Only the part of the box the text can reach, with room for bearings,
    // slant and accents on every side.
    const QFontMetrics metrics(font, device);
    const int pad = metrics.height() / 2;
    // For example, a text 200 wide and 40 high has a pad of 20 and needs 240; centred in a box 400
    // wide, its pixmap starts at 80.
    const int needed = metrics.horizontalAdvance(text) + 2 * pad;
    int width = rect.width();
    if (needed < width) {
        if (flags & Qt::AlignRight)
            made.left = width - needed;
        else if (flags & Qt::AlignHCenter)
            made.left = (width - needed) / 2;
        width = needed;
    }
    const int neededHeight = metrics.height() + pad;
    int height = rect.height();
    if (neededHeight < height) {
        if (flags & Qt::AlignBottom)
            made.top = height - neededHeight;
        else if (flags & Qt::AlignVCenter)
            made.top = (height - neededHeight) / 2;
        height = neededHeight;
    }
    made.pixmap = QPixmap(qCeil(width * ratio), qCeil(height * ratio));
    made.pixmap.setDevicePixelRatio(ratio);
    made.pixmap.fill(Qt::transparent);
    QPainter into(&made.pixmap);
    QFont drawn = font;
    // A point size means other pixels on a device of other dots per inch.
    if (drawn.pointSizeF() > 0 && made.pixmap.logicalDpiY() != dpi)
        drawn.setPointSizeF(drawn.pointSizeF() * dpi / made.pixmap.logicalDpiY());
    into.setFont(drawn);
    into.setPen(colour);
    // Lays the text out in the full box, shifted by the part cut off, so the alignment comes out
    // as in the uncut box.
    into.drawText(QRect(-made.left, -made.top, rect.width(), rect.height()), flags, text);
    // The painter has to let go of the pixmap before it is drawn from and moved.
    into.end();
    painter.drawPixmap(QPoint(rect.left() + made.left, rect.top() + made.top), made.pixmap);

    // width() and height() count device pixels, so the ratio is already in: 240 x 60 at ratio 2 is
    // 480 x 120 x 4, or 230400 bytes.
    made.bytes = qint64{made.pixmap.width()} * made.pixmap.height() * 4;
    made.lastDrawn = draws_;
    // One larger than the whole bound is drawn, not kept.
    if (made.bytes > maxBytes_)
        return;
    makeRoom(made.bytes);
    keptBytes_ += made.bytes;
    pixmaps_.insert(key, std::move(made));
}
