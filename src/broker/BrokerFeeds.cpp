/*
 * Turns one race snapshot into separately numbered versions per gender. Update first makes a feed
 * for each gender key it has not met, then hands every known feed a copy of the snapshot cut down
 * to that gender and keeps the feeds that report a change. Feeds stay once made, so a gender
 * missing from a later snapshot is still fed, with an empty genders object.
 */
#include "broker/BrokerFeeds.h"

using nlohmann::json;

namespace {

const json& CompetitorsOf(const json& race)
{
    // Static because the function returns a reference, which must outlive the call.
    static const json none = json::object();
    const auto genders = race.find("genders");
    if (genders == race.end() || genders->empty())
        return none;
    const auto competitors = genders->begin()->find("competitors");
    return competitors == genders->begin()->end() ? none : *competitors;
}

// True when none of before's competitors is still there: emptied, or a
// different race loaded in their place.
bool Replaced(const json& before, const json& after)
{
    // Going from no competitors to some is a first load, so it does not count as a replacement.
    if (before.empty())
        return false;
    for (auto it = before.begin(); it != before.end(); ++it) {
        if (after.contains(it.key()))
            return false;
    }
    return true;
}

} // namespace

std::vector<GenderVersion> BrokerFeeds::Update(const json& snapshot, const TimeOfDay& at)
{
    const auto genders = snapshot.find("genders");
    if (genders != snapshot.end()) {
        for (auto it = genders->begin(); it != genders->end(); ++it) {
            if (!genders_.contains(it.key()))
                genders_.emplace(it.key(), SnapshotFeed(json{{"run", run_}, {"gender", it.key()}}));
        }
    }
    std::vector<GenderVersion> versions;
    for (auto& [key, feed] : genders_) {
        json race = snapshot;
        json only = json::object();
        if (genders != snapshot.end() && genders->contains(key))
            only[key] = (*genders)[key];
        race["genders"] = std::move(only);
        // Taken before feed.Update, so that Replaced below compares the old competitors with the
        // new ones.
        const json previous = CompetitorsOf(feed.Last());
        const auto version = feed.Update(race, at);
        if (!version)
            continue;
        GenderVersion out;
        out.Gender = key;
        out.Id = version->Id;
        out.Snapshot = version->Snapshot;
        out.Delta = version->Delta;
        out.Cleared = Replaced(previous, CompetitorsOf(race));
        versions.push_back(std::move(out));
    }
    return versions;
}
