/*
 * Publishes the throttle's snapshots to a broker, with a new publisher and new feeds for each
 * start. start goes ahead at once or, when there is neither a prefix nor a race name, waits for
 * the session's caughtUp; startPublisher then asks the throttle for a first snapshot, which comes
 * back through publishSnapshot. The publisher's reports are queued to this object's thread and
 * filtered by generation_, and stopped publishers are destroyed on threads kept in stoppers_ until
 * joined.
 */
#include "publishing/BrokerPublishing.h"

#include <QDateTime>
#include <QMetaObject>
#include <QPointer>

#include "broker/BrokerFeeds.h"
#include "broker/BrokerTopics.h"
#include "race/ResultRules.h"
#include "session/RaceSession.h"
#include "session/RaceViews.h"

// Members are initialised in the order the header declares them: link_ reads session_, so session_
// must stay declared before it.
BrokerPublishing::BrokerPublishing(PublishThrottle& throttle, QObject* parent)
    : QObject(parent), throttle_(throttle), session_(throttle.views().session()), link_(session_.linkStatus())
{
    // Lets the status travel as a signal argument through queued connections.
    qRegisterMetaType<BrokerStatus>();
    throttle_.addTarget(*this);
    connect(&session_, &RaceSession::caughtUp, this, &BrokerPublishing::onCaughtUp);
    connect(&session_, &RaceSession::linkStatusChanged, this, &BrokerPublishing::onLinkStatusChanged);
}

BrokerPublishing::~BrokerPublishing()
{
    stop();
    throttle_.removeTarget(*this);
    // stop may just have added a thread, so the joins come after it; destroying a std::thread that
    // is still joinable ends the program.
    for (std::thread& stopper : stoppers_)
        stopper.join();
}

QString BrokerPublishing::defaultPrefix() const
{
    const HeaderDataType& header = CurrentHeader(session_.state());
    const Text name = Trim(header.RaceName).empty() ? EventName(header) : header.RaceName;
    return QString::fromStdString(DefaultTopicPrefix(TextToUtf8(Trim(name))));
}

void BrokerPublishing::start(BrokerAddress address, const BrokerLimits& limits)
{
    stop();
    const HeaderDataType& header = CurrentHeader(session_.state());
    if (address.Prefix.empty() && Trim(header.RaceName).empty() && Trim(EventName(header)).empty()) {
        // Set before the status below, which onPublisherStatus would drop with neither a publisher
        // nor a wait.
        waiting_ = true;
        waitingAddress_ = address;
        waitingLimits_ = limits;
        onPublisherStatus(BrokerStatus{BrokerState::Connecting, address.Host, {}, 0});
        emit runningChanged(true);
        return;
    }
    startPublisher(std::move(address), limits);
}

void BrokerPublishing::onCaughtUp()
{
    if (waiting_) {
        // Cleared first, so a later caughtUp does not start a second publisher.
        waiting_ = false;
        startPublisher(waitingAddress_, waitingLimits_);
    }
}

void BrokerPublishing::startPublisher(BrokerAddress address, const BrokerLimits& limits)
{
    if (address.Prefix.empty())
        address.Prefix = defaultPrefix().toStdString();
    prefix_ = address.Prefix;
    feeds_ = std::make_unique<BrokerFeeds>(std::to_string(QDateTime::currentMSecsSinceEpoch()));
    // The publisher's thread reports here; a queued call lands on this
    // object's thread and is dropped once the object is gone.
    // The last one's "lost" goes out before this one's status.
    for (std::thread& stopper : stoppers_)
        stopper.join();
    stoppers_.clear();
    // Both start and stop move the number on: a first start takes 1, its stop makes it 2, the next
    // start takes 3, and a report still queued with 1 is dropped.
    const int generation = ++generation_;
    QPointer<BrokerPublishing> self(this);
    publisher_ = std::make_unique<BrokerPublisher>(
        address,
        [self, generation](const BrokerStatus& status) {
            if (self)
                QMetaObject::invokeMethod(self.data(), [self, generation, status] {
                    if (self && self->generation_ == generation)
                        self->onPublisherStatus(status);
                }, Qt::QueuedConnection);
        },
        limits);
    publisher_->SetStatus(StatusPayload(link_));
    // The feed's first versions are the race as it stands.
    throttle_.markChanged();
    // publishNow does nothing unless a change is marked, hence the mark above. publisher_ and
    // feeds_ must be set by now, as the snapshot arrives within this call.
    throttle_.publishNow();
    // The publisher's own reports are queued, so even a quick connection shows after this.
    onPublisherStatus(BrokerStatus{BrokerState::Connecting, address.Host, {}, 0});
    emit runningChanged(true);
}

void BrokerPublishing::stop()
{
    if (waiting_) {
        waiting_ = false;
        onPublisherStatus(BrokerStatus{BrokerState::Stopped, {}, {}, 0});
        emit runningChanged(false);
        return;
    }
    if (!publisher_)
        return;
    ++generation_;
    // Moving the publisher out leaves publisher_ null at once, so isRunning is already false while
    // the destructor may still be working on its thread.
    stoppers_.emplace_back([publisher = std::move(publisher_)]() mutable { publisher.reset(); });
    feeds_.reset();
    onPublisherStatus(BrokerStatus{BrokerState::Stopped, {}, {}, 0});
    emit runningChanged(false);
}

BrokerPublisher::Counters BrokerPublishing::counters() const
{
    return publisher_ ? publisher_->Count() : BrokerPublisher::Counters{};
}

void BrokerPublishing::onPublisherStatus(const BrokerStatus& status)
{
    // A report still queued from a publisher already stopped says nothing now.
    if (!publisher_ && !waiting_ && status.State != BrokerState::Stopped)
        return;
    // A repeated status emits nothing.
    if (status == status_)
        return;
    status_ = status;
    emit statusChanged(status_);
}

QString BrokerPublishing::statusText() const { return statusText(status_); }

QString BrokerPublishing::statusText(const BrokerStatus& status)
{
    const QString host = QString::fromStdString(status.Host);
    switch (status.State) {
    case BrokerState::Connected:
        return tr("Broker: connected to %1").arg(host);
    case BrokerState::Connecting:
        return tr("Broker: connecting to %1...").arg(host);
    case BrokerState::Unreachable:
        return tr("Broker: not reachable (%1); trying again in %2 s")
            .arg(QString::fromStdString(status.Reason))
            .arg(status.SecondsToRetry);
    case BrokerState::Stopped:
        break;
    }
    return {};
}

void BrokerPublishing::onLinkStatusChanged(const LinkStatus& status)
{
    // Kept while stopped too, so that the next start hands over the current link state.
    link_ = status;
    if (publisher_)
        publisher_->SetStatus(StatusPayload(link_));
}

void BrokerPublishing::publishNow()
{
    throttle_.publishNow();
}

void BrokerPublishing::publishSnapshot(const nlohmann::json& snapshot, const TimeOfDay& now)
{
    // Neither pointer is checked: the throttle calls only targets whose wantsSnapshots is true,
    // which here means a publisher exists.
    const auto versions = feeds_->Update(snapshot, now);
    if (!versions.empty())
        publisher_->Offer(versions);
}
