/*
 * Hands new ticker events to the speech engine while the menu item is switched on. Each
 * announcerChanged looks for the last event seen in the ticker, takes what stands after it as
 * news, and then moves the marker to the ticker's end. Switching the item runs setOn, which moves
 * the marker too, so speech begins with the next event.
 */
#include "ui/announcer/SpokenCallouts.h"

#include <QAction>
#include <QCoreApplication>
#include <algorithm>
#include <iterator>

#include "session/RaceSession.h"
#include "session/RaceViews.h"
#include "ui/announcer/SpeechEngine.h"

namespace {

// The marker is a copy, not a position, so the event is found again in the ticker by its values.
bool SameEvent(const AnnouncerEvent& a, const AnnouncerEvent& b)
{
    return a.Kind == b.Kind && a.Arrived == b.Arrived && a.CompID == b.CompID && a.Run == b.Run
        && a.Intermediate == b.Intermediate && a.Time == b.Time;
}

} // namespace

SpokenCallouts::SpokenCallouts(RaceViews& views, SpeechEngine& engine, QObject* parent)
    : QObject(parent), views_(views), engine_(engine)
{
    const auto translate = [](const char* context, const char* english) {
        return QCoreApplication::translate(context, english).toStdU16String();
    };
    words_ = TranslateCalloutWords(translate);
    places_ = TranslateProjectionWords(translate);
    connect(&views_, &RaceViews::announcerChanged, this, &SpokenCallouts::onAnnouncerChanged);
}

QAction* SpokenCallouts::action()
{
    if (action_)
        return action_;
    const bool available = engine_.available();
    action_ = new QAction(available ? tr("&Spoken Call-outs") : tr("&Spoken Call-outs (no speech engine found)"), this);
    action_->setObjectName(QStringLiteral("spokenCalloutsAction"));
    action_->setCheckable(true);
    // Set before toggled is connected, so making the action does not run setOn.
    action_->setChecked(false);
    action_->setEnabled(available);
    connect(action_, &QAction::toggled, this, &SpokenCallouts::setOn);
    return action_;
}

void SpokenCallouts::setOn(bool on)
{
    on_ = on && engine_.available();
    // What happened before speech was turned on is not called out.
    const auto& ticker = views_.session().announcer().Ticker();
    // An empty ticker leaves no marker, and whatever arrives first then counts as news.
    lastSeen_ = ticker.empty() ? std::nullopt : std::optional<AnnouncerEvent>(ticker.back());
}

void SpokenCallouts::onAnnouncerChanged()
{
    const auto& ticker = views_.session().announcer().Ticker();
    // Without a marker, or when the marked event is no longer in the ticker, everything in it
    // counts as new.
    auto from = ticker.begin();
    if (lastSeen_) {
        const auto seen = std::find_if(ticker.rbegin(), ticker.rend(),
                                       [this](const AnnouncerEvent& e) { return SameEvent(e, *lastSeen_); });
        // base() of a reverse iterator points one past the element found: with A, B, C in the
        // ticker and B seen, it gives C.
        if (seen != ticker.rend())
            from = seen.base();
    }
    if (on_) {
        std::vector<Text> spoken;
        for (auto it = from; it != ticker.end(); ++it)
            if (const std::optional<Text> text = SpokenCallout(*it, words_, places_))
                spoken.push_back(*text);
        // The limit counts texts, not events, as events without a call-out are dropped first. Five
        // texts skip 2 and speak the last 3, oldest first.
        const size_t skip = spoken.size() > MostAtOnce ? spoken.size() - MostAtOnce : 0;
        for (size_t i = skip; i < spoken.size(); ++i)
            engine_.say(QString::fromStdU16String(spoken[i]));
    }
    // Done with speech off as well, so the marker keeps up with the ticker.
    if (!ticker.empty())
        lastSeen_ = ticker.back();
}
