#include "publishing/PublishThrottle.h"

#include <QTime>
#include <QTimer>
#include <algorithm>

#include "platform/Settings.h"
#include "publish/RaceJson.h"
#include "session/RaceSession.h"
#include "session/RaceViews.h"

PublishThrottle::PublishThrottle(RaceViews& views, QObject* parent)
    : QObject(parent), views_(views), link_(views.session().linkStatus())
{
    setObjectName(QStringLiteral("publishThrottle"));
    pushTimer_ = new QTimer(this);
    pushTimer_->setSingleShot(true);
    connect(pushTimer_, &QTimer::timeout, this, &PublishThrottle::publishNow);
    RaceSession& session = views_.session();
    connect(&views_, &RaceViews::boardChanged, this, &PublishThrottle::markChanged);
    connect(&views_, &RaceViews::announcerChanged, this, &PublishThrottle::markChanged);
    connect(&session, &RaceSession::replyApplied, this, &PublishThrottle::markChanged);
    connect(&session, &RaceSession::caughtUp, this, &PublishThrottle::markChanged);
    connect(&session, &RaceSession::pollEnded, this, &PublishThrottle::onPollEnded);
    connect(&session, &RaceSession::captionChanged, this, &PublishThrottle::markChanged);
    connect(&session, &RaceSession::linkStatusChanged, this, [this](const LinkStatus& status) {
        link_ = status;
        markChanged();
    });
}

PublishThrottle::~PublishThrottle() = default;

void PublishThrottle::addTarget(SnapshotTarget& target)
{
    if (!targets_.contains(&target))
        targets_.append(&target);
}

void PublishThrottle::removeTarget(SnapshotTarget& target)
{
    targets_.removeAll(&target);
}

bool PublishThrottle::anyWants() const
{
    return std::any_of(targets_.begin(), targets_.end(), [](const SnapshotTarget* t) { return t->wantsSnapshots(); });
}

void PublishThrottle::markChanged()
{
    dirty_ = true;
    if (pushTimer_->isActive() || !anyWants())
        return;
    // A poll under way brings more: its end sends them all, and the interval
    // is only the latest (a timing program that never stops answering).
    if (views_.session().isPolling()) {
        pushTimer_->start(PushIntervalMs);
        return;
    }
    // The first change after a quiet spell goes at once (once this turn's
    // other changes are in); the next waits out the interval.
    const qint64 waited = sinceLastPush_.isValid() ? sinceLastPush_.elapsed() : PushIntervalMs;
    pushTimer_->start(static_cast<int>(std::max<qint64>(0, PushIntervalMs - waited)));
}

void PublishThrottle::onPollEnded()
{
    if (!dirty_ || !anyWants())
        return;
    // Once this turn's other changes are in: the views recompute the
    // announcer on a zero timer of their own, started before this one.
    pushTimer_->start(0);
}

void PublishThrottle::publishNow()
{
    pushTimer_->stop();
    if (!dirty_ || !anyWants())
        return;
    dirty_ = false;
    sinceLastPush_.start();
    const RaceSession& session = views_.session();
    nlohmann::json snapshot = RaceSnapshot(session.state(), views_.board(), views_.announcerScreen(), link_);
    // The stream overlays hold the race back by this; the venue page ignores it.
    if (const int delay = views_.settings().streamDelaySeconds(); delay > 0)
        snapshot["overlay"] = {{"delay", delay}};
    ++built_;
    const QTime now = QTime::currentTime();
    const TimeOfDay at{now.hour(), now.minute(), now.second()};
    // A copy: a target may stop or start another while it takes this one.
    const QList<SnapshotTarget*> targets = targets_;
    for (SnapshotTarget* target : targets)
        if (targets_.contains(target) && target->wantsSnapshots())
            target->publishSnapshot(snapshot, at);
}
