#pragma once
// Who the user follows, shared by the list, every board and the announcer:
// the follow list kept in the settings with the race it belongs to. Every
// change is saved at once and announced with changed().

#include <QObject>

#include "display/CompetitorMarks.h"

class Settings;

class FollowKeeper : public QObject {
    Q_OBJECT
public:
    FollowKeeper(Settings& settings, QObject* parent = nullptr);

    const FollowList& list() const { return list_; }
    bool follows(const FollowEntry& entry) const { return list_.Contains(entry); }
    void toggle(const FollowEntry& entry);
    void clear();
    // The race on show: another race's name starts an empty list unless the
    // list is kept across races.
    void showRace(const RaceState& state);
    bool keepAcrossRaces() const;
    void setKeepAcrossRaces(bool on);

signals:
    void changed();

private:
    void save();

    Settings& settings_;
    FollowList list_;
};
