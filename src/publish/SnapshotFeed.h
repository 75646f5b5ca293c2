#pragma once
// Numbered versions of the race snapshot for the page: each change gets the
// next number, the whole snapshot and the merge patch from the version
// before. Fed on one thread (the one that owns the race); what it hands out
// is plain text that other threads may keep.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "race/TimeTexts.h"

struct PublishedVersion {
    uint64_t Id = 0;
    // {"format":1,"id":N,"at":"hh:mm:ss","race":{...}}
    std::string Snapshot;
    // {"format":1,"id":N,"from":N-1,"at":"hh:mm:ss","patch":{...}}; empty for the first version.
    std::string Delta;
};

class SnapshotFeed {
public:
    // envelope: members every snapshot and delta carries beside the usual
    // ones (the broker's run and gender); the venue page needs none.
    explicit SnapshotFeed(nlohmann::json envelope = nlohmann::json::object()) : envelope_(std::move(envelope)) {}

    // The next version when the snapshot differs from the last one; at is
    // the local time it was made.
    std::optional<PublishedVersion> Update(const nlohmann::json& snapshot, const TimeOfDay& at);

    uint64_t LastId() const { return id_; }
    const nlohmann::json& Last() const { return last_; }

private:
    nlohmann::json envelope_;
    nlohmann::json last_;
    uint64_t id_ = 0;
};
