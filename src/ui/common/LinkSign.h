#pragma once
// The connection's state on a window that shows race data: the sign across
// it (amber while no answer comes, red once the connection is lost), hidden
// while replies arrive, and the small corner line that an operator reads
// and a projector audience can ignore. The texts are the ones every other
// window shows.

#include <QLabel>

#include "display/LinkStatus.h"
#include "display/LinkStatusText.h"

// The connection texts in the language of the windows.
LinkTexts ShownLinkTexts();

// The sign's colours for the state on the widget: amber with black text,
// or red with white text.
void PaintLinkColours(QWidget& widget, LinkState state);

class LinkSign : public QLabel {
    Q_OBJECT
public:
    explicit LinkSign(QWidget* parent = nullptr);
    void showStatus(const LinkStatus& status);
};

class LinkCorner : public QLabel {
    Q_OBJECT
public:
    explicit LinkCorner(QWidget* parent = nullptr);
    void showStatus(const LinkStatus& status);
};
