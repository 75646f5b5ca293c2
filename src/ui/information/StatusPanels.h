#pragma once
// The status bar's three panels, edge to edge as a native status bar's are:
// the first and second keep the widths they are given, the last takes what
// is left. Widths are set, never demanded, so the window can still shrink.

#include <QWidget>
#include <array>

class QLabel;

class StatusPanels : public QWidget {
    Q_OBJECT
public:
    StatusPanels(const std::array<QLabel*, 3>& panels, int firstWidth, int secondWidth, QWidget* parent);

    void setSecondPanelWidth(int width);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placePanels();
    int panelHeight() const;

    std::array<QLabel*, 3> panels_;
    int firstWidth_;
    int secondWidth_;
};
