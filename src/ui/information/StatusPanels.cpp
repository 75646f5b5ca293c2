/*
 * Places three labels side by side by hand, without a Qt layout: a resize or a new second width
 * leads to placePanels, which divides the width anew.
 */
#include "ui/information/StatusPanels.h"

#include <QLabel>
#include <algorithm>

StatusPanels::StatusPanels(const std::array<QLabel*, 3>& panels, int firstWidth, int secondWidth, QWidget* parent)
    : QWidget(parent), panels_(panels), firstWidth_(firstWidth), secondWidth_(secondWidth)
{
    setObjectName(QStringLiteral("statusPanels"));
    // As children they are deleted with this widget, and setGeometry places them in its
    // coordinates.
    for (QLabel* panel : panels_)
        panel->setParent(this);
    placePanels();
}

void StatusPanels::setSecondPanelWidth(int width)
{
    secondWidth_ = std::max(width, 0);
    placePanels();
}

QSize StatusPanels::sizeHint() const { return {firstWidth_ + secondWidth_, panelHeight()}; }

QSize StatusPanels::minimumSizeHint() const { return {0, panelHeight()}; }

void StatusPanels::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placePanels();
}

void StatusPanels::placePanels()
{
    // A window narrower than the panels cuts them off at the right.
    const int h = height();
    const int first = firstWidth_;
    const int second = secondWidth_;
    // Never negative: with widths 200 and 300 in 450 pixels the last panel gets 0, and the second,
    // from 200 to 500, is cut at 450.
    const int last = std::max(width() - first - second, 0);
    panels_[0]->setGeometry(0, 0, first, h);
    panels_[1]->setGeometry(first, 0, second, h);
    panels_[2]->setGeometry(first + second, 0, last, h);
}

int StatusPanels::panelHeight() const
{
    int h = 0;
    for (const QLabel* panel : panels_)
        h = std::max(h, panel->sizeHint().height());
    return h;
}
