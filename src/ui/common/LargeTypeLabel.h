#pragma once
// A plain-text label for one line in large type (a board's title and clock,
// the announcer's results): past Qt's glyph images its text is drawn from a
// pixmap made once (TextPixmapCache) instead of filling glyph outlines on
// every paint. Anything else (rich text, several lines, word wrap, a frame)
// it draws as any label does.

#include <QLabel>

#include "ui/common/TextPixmapCache.h"

class LargeTypeLabel : public QLabel {
public:
    explicit LargeTypeLabel(QWidget* parent = nullptr);

    const TextPixmapCache& texts() const { return texts_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // A label shows few texts: the bound is for the type sizes it goes through.
    TextPixmapCache texts_{4 * 1024};
};
