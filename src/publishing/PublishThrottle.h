#pragma once
// One snapshot of the race for every place it is published: the venue page,
// the broker, and whatever comes next. It follows the race views and the
// session, and when something changed it builds the snapshot once, on the
// GUI thread, and hands the finished JSON to each target that wants it.
// The replies of one poll come one after another (a finish is a competitor
// message, then the course message), so what a poll changed goes out as one
// snapshot as soon as the poll ends, whenever the last one went. Any other
// change goes out at once and the next waits until PushIntervalMs have
// passed since the last, so a burst of changes becomes one snapshot.

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <nlohmann/json.hpp>

#include "display/LinkStatus.h"
#include "race/TimeTexts.h"

class QTimer;
class RaceViews;

// A place the race is published to.
class SnapshotTarget {
public:
    virtual ~SnapshotTarget() = default;
    // Publishing now: a stopped target is skipped and costs nothing.
    virtual bool wantsSnapshots() const = 0;
    // The race as it stands, taken at now.
    virtual void publishSnapshot(const nlohmann::json& snapshot, const TimeOfDay& now) = 0;
};

class PublishThrottle : public QObject {
    Q_OBJECT
public:
    // The shortest time between two snapshots.
    static constexpr int PushIntervalMs = 500;

    explicit PublishThrottle(RaceViews& views, QObject* parent = nullptr);
    ~PublishThrottle() override;

    RaceViews& views() const { return views_; }

    // The target stays known until removed (before it goes).
    void addTarget(SnapshotTarget& target);
    void removeTarget(SnapshotTarget& target);

    // Something changed: a snapshot goes out now or as soon as the interval allows.
    void markChanged();
    // A snapshot now when anything changed, whatever the interval (a target
    // that has just started, and tests).
    void publishNow();
    // Snapshots built since the start.
    int snapshotsBuilt() const { return built_; }

private:
    bool anyWants() const;
    void onPollEnded();

    RaceViews& views_;
    QList<SnapshotTarget*> targets_;
    LinkStatus link_;
    QTimer* pushTimer_ = nullptr;
    QElapsedTimer sinceLastPush_;
    bool dirty_ = true;
    int built_ = 0;
};
