#pragma once
// What the benchmarks that run the program's event loop share: the longest
// turn of the loop while something runs in it, and running it until a
// condition holds.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <functional>

// The longest turn of the event loop: a timer of no interval runs once a
// turn, so the longest gap between two of its runs is the longest turn of
// anything else.
class TurnWatch {
public:
    TurnWatch()
    {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (sinceTurn_.isValid())
                longestNs_ = std::max(longestNs_, sinceTurn_.nsecsElapsed());
            sinceTurn_.start();
        });
        timer_.start();
    }
    double longestMs() const { return static_cast<double>(longestNs_) / 1e6; }

private:
    QTimer timer_;
    QElapsedTimer sinceTurn_;
    qint64 longestNs_ = 0;
};

// Runs the event loop until done or ms have passed; false when they passed.
inline bool RunEventsUntil(const std::function<bool()>& done, qint64 ms)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}
