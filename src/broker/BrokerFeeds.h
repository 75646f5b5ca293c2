#pragma once
// The race snapshot split by gender for the broker: each gender gets its own
// numbered versions (its own SnapshotFeed), the run's text in every payload,
// and a mark when its race was emptied or replaced, so the retained snapshot
// goes out at once rather than after the usual wait.

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "publish/SnapshotFeed.h"

struct GenderVersion {
    std::string Gender; // "men" or "ladies"
    uint64_t Id = 0;
    std::string Snapshot; // {"format":1,"run":..,"id":N,"at":..,"gender":..,"race":{...}}
    std::string Delta;    // {"format":1,"run":..,"id":N,"from":N-1,"at":..,"patch":{...}}; empty for the first
    // The gender's competitors were emptied or all replaced by others (a ClearRace).
    bool Cleared = false;
};

class BrokerFeeds {
public:
    explicit BrokerFeeds(std::string run) : run_(std::move(run)) {}

    // The versions of the genders whose part of snapshot (RaceSnapshot's)
    // changed. A gender is published from the first time the snapshot holds
    // it; when it is later absent its race.genders is empty.
    std::vector<GenderVersion> Update(const nlohmann::json& snapshot, const TimeOfDay& at);

    const std::string& Run() const { return run_; }

private:
    std::string run_;
    std::map<std::string, SnapshotFeed> genders_;
};
