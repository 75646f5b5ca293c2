#pragma once
// Small pieces the windows of this folder share: the banner picture, the
// underlined link label, fonts in pixels and placing a window mid-screen.

#include <QLabel>
#include <QWidget>

class QFont;

// A font of the given family and pixel size; the system substitutes a
// family it does not have.
QFont PixelFont(const QString& family, int pixels, bool bold = false);

// Moves a top-level window to the middle of its screen.
void CenterOnScreen(QWidget& window);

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
