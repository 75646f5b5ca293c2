/*
 * Compares each snapshot with the last, and on a change numbers it and writes it out whole and as
 * a patch.
 */
#include "publish/SnapshotFeed.h"

#include "publish/MergePatch.h"
#include "publish/RaceJson.h"

using nlohmann::json;

std::optional<PublishedVersion> SnapshotFeed::Update(const json& snapshot, const TimeOfDay& at)
{
    // The time is not compared, so a later clock alone makes no version; the first call always
    // makes one.
    if (id_ > 0 && snapshot == last_)
        return std::nullopt;
    PublishedVersion version;
    version.Id = ++id_;
    const std::string time = TextToUtf8(TimeOfDayText(at));
    json whole = envelope_;
    whole.update(json{{"format", PublishFormatVersion}, {"id", id_}, {"at", time}, {"race", snapshot}});
    version.Snapshot = JsonText(whole);
    if (id_ > 1) {
        json delta = envelope_;
        delta.update(json{{"format", PublishFormatVersion},
                          {"id", id_},
                          {"from", id_ - 1},
                          {"at", time},
                          {"patch", MakeMergePatch(last_, snapshot)}});
        version.Delta = JsonText(delta);
    }
    // Only now, since the patch above needs the old snapshot.
    last_ = snapshot;
    return version;
}
