#pragma once
// A display refresh driven by a timer that an error does not leave off for
// good. The timer is off while the refresh runs and on again at its normal
// end; an error is shown in the default error box and leaves the timer off,
// until the data the refresh shows changes: then it runs again, so a display
// recovers as soon as the bad value is replaced. While the refreshes keep
// failing, only the first error is shown.

#include <QObject>
#include <functional>

class QTimer;
class QWidget;
class MessageBoxes;

class RecoveringRefresh : public QObject {
    Q_OBJECT
public:
    // window is where the error box shows.
    RecoveringRefresh(QTimer& timer, MessageBoxes& boxes, QWidget& window, std::function<void()> refresh);

    // The timer's tick.
    void run();
    // The data changed: a refresh left off by an error is due again.
    void dataChanged();
    // The last refresh failed and waits for new data.
    bool isWaiting() const { return waiting_; }

private:
    QTimer& timer_;
    MessageBoxes& boxes_;
    QWidget& window_;
    std::function<void()> refresh_;
    bool waiting_ = false;
    bool errorShown_ = false;
};
