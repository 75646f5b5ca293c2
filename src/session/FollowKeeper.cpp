/*
 * Loads the followed entries from the settings once, at construction, and writes the whole list
 * back after a change to it. The save comes before changed(), so a receiver that reads the
 * settings finds the new list.
 */
#include "session/FollowKeeper.h"

#include <QStringList>

#include "platform/Settings.h"
#include "race/ResultRules.h"

FollowKeeper::FollowKeeper(Settings& settings, QObject* parent) : QObject(parent), settings_(settings)
{
    setObjectName(QStringLiteral("followKeeper"));
    std::vector<Text> saved;
    for (const QString& entry : settings_.followed())
        saved.push_back(entry.toStdU16String());
    list_.Load(settings_.followedRace().toStdU16String(), saved);
}

void FollowKeeper::toggle(const FollowEntry& entry)
{
    list_.Toggle(entry);
    save();
    emit changed();
}

void FollowKeeper::clear()
{
    if (list_.Empty())
        return;
    list_.Clear();
    save();
    emit changed();
}

void FollowKeeper::showRace(const RaceState& state)
{
    if (!state.IsQB() || !state.CurrentSexData())
        return;
    // Read before ShowRace, which may empty the list. When ShowRace reports a change, the race
    // name is saved even if nobody was followed, but changed() goes out only if there were
    // entries.
    const bool hadEntries = !list_.Empty();
    if (!list_.ShowRace(CurrentHeader(state).RaceName, keepAcrossRaces()))
        return;
    save();
    if (hadEntries)
        emit changed();
}

bool FollowKeeper::keepAcrossRaces() const
{
    return settings_.keepFollowedAcrossRaces();
}

void FollowKeeper::setKeepAcrossRaces(bool on)
{
    settings_.setKeepFollowedAcrossRaces(on);
}

void FollowKeeper::save()
{
    QStringList entries;
    for (const Text& entry : list_.Save())
        entries.append(QString::fromStdU16String(entry));
    settings_.setFollowed(QString::fromStdU16String(list_.RaceName()), entries);
}
