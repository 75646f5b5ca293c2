#include "ui/common/BandedFirstPaint.h"

#include <QEvent>
#include <QRegion>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>

namespace {

qint64 area(QSize size)
{
    return size.isValid() ? qint64(size.width()) * size.height() : 0;
}

} // namespace

QWidget* BandedFirstPaint::makeContent(QWidget& window)
{
    auto* content = new QWidget(&window);
    content->setObjectName(QStringLiteral("windowContent"));
    content->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    install(window, *content);
    return content;
}

void BandedFirstPaint::install(QWidget& window, QWidget& content)
{
    // The window's own background, painted whole, would touch every page of
    // a new buffer at once; its children cover it.
    window.setAttribute(Qt::WA_OpaquePaintEvent);
    new BandedFirstPaint(window, content);
}

BandedFirstPaint::BandedFirstPaint(QWidget& window, QWidget& content)
    : QObject(&window), window_(window), content_(content)
{
    setObjectName(QStringLiteral("bandedFirstPaint"));
    nextBand_ = new QTimer(this);
    nextBand_->setSingleShot(true);
    connect(nextBand_, &QTimer::timeout, this, &BandedFirstPaint::showNextBand);
    window_.installEventFilter(this);
}

bool BandedFirstPaint::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &window_) {
        if (event->type() == QEvent::Resize) {
            // Against the size seen last, not the event's old size: Qt sends
            // resizes of its own (to render a widget, say) with none.
            const QSize size = static_cast<QResizeEvent*>(event)->size();
            if (area(size) - area(lastSize_) > GrowthPixels)
                start(size);
            lastSize_ = size;
        } else if (event->type() == QEvent::UpdateRequest && bands_ > 0) {
            // This turn paints the band shown last; the next one waits for
            // the turn after, so no turn paints two.
            nextBand_->start(0);
        } else if (event->type() == QEvent::Hide) {
            finish();
        }
    }
    return QObject::eventFilter(watched, event);
}

void BandedFirstPaint::start(QSize size)
{
    bands_ = static_cast<int>(std::clamp<qint64>((area(size) + BandPixels - 1) / BandPixels, 2, 16));
    shown_ = 0;
    shownRect_ = QRect();
    showNextBand();
}

void BandedFirstPaint::showNextBand()
{
    ++shown_;
    if (shown_ >= bands_) {
        finish();
        return;
    }
    const QSize size = window_.size();
    // The band is the window's; the content may start below a menu bar.
    const QRect band(0, 0, size.width(), size.height() * shown_ / bands_);
    const QRect shown = band.translated(-content_.pos()) & content_.rect();
    // An empty mask would show everything: a band above the content shows a pixel of it.
    content_.setMask(shown.isEmpty() ? QRegion(0, 0, 1, 1) : QRegion(shown));
    updateParts(shown);
    shownRect_ = shown;
    // Should the paint come by another way than an update request (the
    // first show's expose does), the next band follows anyway.
    nextBand_->start(FallbackMs);
}

void BandedFirstPaint::finish()
{
    nextBand_->stop();
    if (bands_ == 0)
        return;
    bands_ = 0;
    content_.clearMask();
    updateParts(content_.rect());
    shownRect_ = QRect();
}

void BandedFirstPaint::updateParts(const QRect& shown)
{
    // Growing the content's mask repaints the content itself but not always
    // the parts on it that paint their own background (a table's viewport
    // stayed black), so each part is told what came into sight on it.
    const QRegion fresh = QRegion(shown) - QRegion(shownRect_);
    if (fresh.isEmpty())
        return;
    content_.update(fresh);
    for (QWidget* part : content_.findChildren<QWidget*>()) {
        if (part->isWindow() || !part->isVisible())
            continue;
        const QRect area(part->mapTo(&content_, QPoint()), part->size());
        const QRegion onPart = fresh & area;
        if (!onPart.isEmpty())
            part->update(onPart.translated(-area.topLeft()));
    }
}
