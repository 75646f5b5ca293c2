/*
 * Runs the refresh with its timer stopped and restarts the timer only on success. After a failure,
 * waiting_ stays set until dataChanged clears it and starts the timer again.
 */
#include "platform/RecoveringRefresh.h"

#include <QTimer>
#include <exception>
#include <utility>

#include "platform/ErrorGuard.h"

RecoveringRefresh::RecoveringRefresh(QTimer& timer, MessageBoxes& boxes, QWidget& window,
                                     std::function<void()> refresh)
    : QObject(&timer), timer_(timer), boxes_(boxes), window_(window), refresh_(std::move(refresh))
{
}

void RecoveringRefresh::run()
{
    timer_.stop();
    waiting_ = false;
    try {
        refresh_();
    } catch (const std::exception& error) {
        waiting_ = true;
        // One box for a run of failures, not one for every reply while the
        // bad value stays.
        if (!errorShown_) {
            // Set before the box opens: its event loop can run another failing refresh, which must
            // not open a second box.
            errorShown_ = true;
            ShowDefaultError(boxes_, &window_, error);
        }
        return;
    }
    errorShown_ = false;
    timer_.start();
}

void RecoveringRefresh::dataChanged()
{
    if (!waiting_)
        return;
    waiting_ = false;
    timer_.start();
}
