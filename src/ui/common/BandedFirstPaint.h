#pragma once
// A window's first paint after it grows a lot, spread over a few turns of
// the event loop. A board going full screen on a 3840 x 2160 display gets a
// new 33 MB backing store, and the first write to each of its pages costs a
// page fault: painting all of it at once holds the event loop for 20 ms or
// more, whatever the board itself costs. So the content is shown a band at
// a time from the top, one band of a few MB per turn, until the whole window
// is painted; for those few turns the rest stays as the new buffer came.
//
// The content is the child that holds the window's parts; the window itself
// paints nothing, so a content limited to its first bands leaves the rest of
// the buffer alone. Anything else the window holds (a menu bar, a status bar)
// must paint itself whole.

#include <QObject>
#include <QRect>
#include <QSize>

class QTimer;
class QWidget;

class BandedFirstPaint : public QObject {
    Q_OBJECT
public:
    // A content for window, filling it, for its children and its layout.
    static QWidget* makeContent(QWidget& window);
    // Bands the paint of content, a child of window that paints its own
    // background, after window grows a lot.
    static void install(QWidget& window, QWidget& content);

    // The bands of the paint under way; 0 when the content shows whole.
    int bands() const { return bands_; }

    // New pixels above this many make the next paint go in bands: 8 MB of buffer.
    static constexpr qint64 GrowthPixels = 2 * 1024 * 1024;
    // About this many pixels, 4 MB, come into sight per turn.
    static constexpr qint64 BandPixels = 1024 * 1024;
    // The next band's latest start after the one before, should no paint tell.
    static constexpr int FallbackMs = 20;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    BandedFirstPaint(QWidget& window, QWidget& content);
    void start(QSize size);
    void showNextBand();
    void finish();
    void updateParts(const QRect& shown);

    QWidget& window_;
    QWidget& content_;
    QTimer* nextBand_ = nullptr;
    QSize lastSize_;
    QRect shownRect_; // of the content, shown by the bands so far
    int bands_ = 0;
    int shown_ = 0;
};
