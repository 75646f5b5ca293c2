// Versions of the snapshot: a patch from each to the next that rebuilds the
// next exactly, for the patch rules on their own and for a whole simulated
// race followed reply by reply.

#include <gtest/gtest.h>

#include "Journal.h"
#include "SimRace.h"
#include "publish/MergePatch.h"
#include "publish/RaceJson.h"
#include "publish/SnapshotFeed.h"
#include "stream/MessageProcessor.h"
#include "stream/NumberReaders.h"
#include "stream/Reply.h"

using nlohmann::json;

namespace {

// From and To are whole documents, and Patch is the exact merge patch expected between them, where
// null removes a key. Name becomes part of the test's name, so it must be unique here and hold
// only letters, digits and underscores.
struct PatchCase {
    const char* Name;
    const char* From;
    const char* To;
    const char* Patch;
};

class MergePatchCases : public ::testing::TestWithParam<PatchCase> {};

TEST_P(MergePatchCases, RebuildsTheTarget)
{
    const json from = json::parse(GetParam().From);
    const json to = json::parse(GetParam().To);
    const json patch = MakeMergePatch(from, to);
    EXPECT_EQ(patch, json::parse(GetParam().Patch));
    // merge_patch changes its object in place, so it works on a copy. Applying the patch also
    // proves that the expected text in the table is itself right.
    json rebuilt = from;
    rebuilt.merge_patch(patch);
    EXPECT_EQ(rebuilt, to);
}

INSTANTIATE_TEST_SUITE_P(Patches, MergePatchCases,
    ::testing::Values(PatchCase{"Unchanged", R"({"a":1,"b":{"c":2}})", R"({"a":1,"b":{"c":2}})", "{}"},
                      PatchCase{"Added", R"({"a":1})", R"({"a":1,"b":{"c":2}})", R"({"b":{"c":2}})"},
                      PatchCase{"Removed", R"({"a":1,"b":2})", R"({"a":1})", R"({"b":null})"},
                      PatchCase{"NestedChange", R"({"g":{"c1":{"r1":{"rank":2}},"c2":{}}})",
                                R"({"g":{"c1":{"r1":{"rank":1}},"c2":{}}})", R"({"g":{"c1":{"r1":{"rank":1}}}})"},
                      PatchCase{"ArrayReplacedWhole", R"({"l":[1,2,3]})", R"({"l":[1,3]})", R"({"l":[1,3]})"},
                      PatchCase{"EmptiedObject", R"({"o":{"x":1}})", R"({"o":{}})", R"({"o":{"x":null}})"},
                      PatchCase{"ObjectBecomesValue", R"({"o":{"x":1}})", R"({"o":"t"})", R"({"o":"t"})"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(SnapshotFeed, NumbersChangesOnly)
{
    SnapshotFeed feed;
    const TimeOfDay at{9, 5, 7};
    const auto first = feed.Update(json{{"a", 1}}, at);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Id, 1u);
    // The first version has nothing to build on, so it carries a snapshot and no delta.
    EXPECT_TRUE(first->Delta.empty());
    EXPECT_EQ(json::parse(first->Snapshot), (json{{"format", 1}, {"id", 1}, {"at", "09:05:07"}, {"race", {{"a", 1}}}}));
    // An equal race makes no version and uses up no number: the next change is still version 2,
    // from 1.
    EXPECT_FALSE(feed.Update(json{{"a", 1}}, at));
    const auto second = feed.Update(json{{"a", 2}}, at);
    ASSERT_TRUE(second);
    EXPECT_EQ(json::parse(second->Delta),
              (json{{"format", 1}, {"id", 2}, {"from", 1}, {"at", "09:05:07"}, {"patch", {{"a", 2}}}}));
}

// A page that got the first snapshot and then every delta holds exactly the
// latest snapshot, at every step of a whole two-run race of both genders.
TEST(SnapshotFeed, DeltasRebuildEverySnapshotOfAWholeRace)
{
    Journal journal;
    SimRaceOptions options;
    options.Competitors = 12;
    options.StartIntervalMs = 20'000;
    SimRace race(journal, options);
    RaceState state;
    ResetRaceData(state.RaceData());
    Announcer announcer;
    CourseBoard board;
    SnapshotFeed feed;
    json page;
    int64_t last = 0;
    SplitReplyType reply;
    size_t versions = 0;
    size_t deltaBytes = 0;
    size_t snapshotBytes = 0;
    // Time moves in steps of 5 simulated seconds. The limit of 24 hours ends the loop for a race
    // that never finishes, which the check after the loop then reports.
    for (int64_t ms = 0; !race.Finished() && ms < int64_t{24} * 3600 * 1000; ms += 5000) {
        race.AdvanceTo(ms);
        while (const std::string* line = journal.LineAfter(last)) {
            SplitReply(BytesToText(*line), reply);
            // The line's own number, in field 1, is where the next LineAfter goes on from; without
            // it the same line would come again.
            last = TextToInt64(reply.ReplyFields(1));
            if (ProcessReply(reply, state).courseChanged)
                RebuildCourseBoard(state, board);
            announcer.Observe(state, TimeOfDay{10, 0, 0});
        }
        // All replies of a step are taken in first, so a step makes one version at most, however
        // many lines it brought.
        const auto version = feed.Update(RaceSnapshot(state, board, announcer.Compute(state), LinkStatus{}), TimeOfDay{});
        if (!version)
            continue;
        ++versions;
        if (version->Delta.empty()) {
            page = json::parse(version->Snapshot);
        } else {
            const json delta = json::parse(version->Delta);
            ASSERT_EQ(delta["from"], page["id"]);
            page["race"].merge_patch(delta["patch"]);
            // The patch covers the race alone, so the id is moved on by hand. The page's "at" can
            // stay as it was because each Update here gets the same time.
            page["id"] = delta["id"];
            deltaBytes += version->Delta.size();
            snapshotBytes += version->Snapshot.size();
        }
        // Stops at the first difference, since later deltas would only build on a wrong page.
        ASSERT_EQ(page, json::parse(version->Snapshot)) << "after version " << version->Id;
    }
    ASSERT_TRUE(race.Finished());
    EXPECT_GT(versions, 50u);
    EXPECT_EQ(page["race"]["genders"].size(), 2u);
    // Both sums leave out versions without a delta, so the first snapshot does not tilt the
    // comparison.
    EXPECT_LT(deltaBytes * 4, snapshotBytes) << "deltas are a small part of the snapshots";
}

} // namespace
