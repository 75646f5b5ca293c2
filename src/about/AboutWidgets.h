#pragma once
// Small pieces the windows of this folder share: the banner picture, the
// underlined link label.

#include <QLabel>
#include <QWidget>

#include "platform/PixelFont.h"
#include "platform/WindowPlacement.h"

// The product banner, drawn rather than loaded so it scales with no file.
class Banner : public QWidget {
    Q_OBJECT
public:
    explicit Banner(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// An underlined caption that acts on a click, or on Space or Enter when it
// has the focus, so the keyboard reaches it too.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit LinkLabel(QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
