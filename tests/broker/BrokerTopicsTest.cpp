// What goes over the broker, without a broker: the topic prefix from the
// race's name, the prefixes refused, the status payloads and the versions
// split by gender.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "broker/BrokerFeeds.h"
#include "broker/BrokerTopics.h"

using nlohmann::json;

namespace {

// Compares the topic names and JSON payloads built for the broker with literal expected values.
// The slug and status tests run tables of independent cases. The BrokerFeeds tests are stateful:
// what Update returns depends on the race passed to the call before, so the calls within a test
// must keep their order, and the expected ids build on one another. Race and Block make the small
// race documents that those tests change one part at a time. Payloads are parsed before they are
// compared, so key order and spacing don't matter.
struct SlugCase {
    const char* Name;
    const char* Race;
    const char* Slug;
};

class TopicSlugCases : public ::testing::TestWithParam<SlugCase> {};

TEST_P(TopicSlugCases, FollowsTheSlugRules)
{
    EXPECT_EQ(TopicSlug(GetParam().Race), GetParam().Slug);
}

// Name becomes part of the test's name, so it must be unique and made of letters and digits. For
// the length cases, four groups of ten letters with their dashes take 44 characters: "abcd" fills
// 48 exactly, while "abc" leaves the 48th to a dash, so 47 remain.
INSTANTIATE_TEST_SUITE_P(
    Names, TopicSlugCases,
    ::testing::Values(SlugCase{"Plain", "Hahnenkamm Cup 2026", "hahnenkamm-cup-2026"},
                      SlugCase{"RunsOfOthersOneDash", "  --Ski Club // GS!! ", "ski-club-gs"},
                      SlugCase{"NonAsciiIsOther", "\xc3\x85re V\xc3\xa4rldscup", "re-v-rldscup"},
                      SlugCase{"WildcardsGone", "a+b#c/d", "a-b-c-d"},
                      SlugCase{"Empty", "", "race"},
                      SlugCase{"NothingLeft", "+#/ ", "race"},
                      // 48 characters end on a dash, which is trimmed.
                      SlugCase{"CutAt48", "abcdefghij abcdefghij abcdefghij abcdefghij abcd efgh",
                               "abcdefghij-abcdefghij-abcdefghij-abcdefghij-abcd"},
                      SlugCase{"CutThenTrimmed", "abcdefghij abcdefghij abcdefghij abcdefghij abc defgh",
                               "abcdefghij-abcdefghij-abcdefghij-abcdefghij-abc"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(TopicPrefix, DefaultAndRefused)
{
    EXPECT_EQ(DefaultTopicPrefix("Club Race"), "glidepane/club-race");
    // An empty text means that the prefix is accepted; anything else is the reason for refusing
    // it.
    EXPECT_EQ(TopicPrefixProblem("glidepane/club-race"), "");
    EXPECT_EQ(TopicPrefixProblem("clubs/north/race 1"), "");
    // The explicit length 3 keeps the NUL inside the string; without it the text would end at "a"
    // and no longer test an embedded NUL.
    for (const std::string& bad : {std::string("a/+/b"), std::string("a/#"), std::string("a\0b", 3), std::string()})
        EXPECT_NE(TopicPrefixProblem(bad), "") << bad;
    EXPECT_EQ(SnapshotTopic("p", "men"), "p/snapshot/men");
    EXPECT_EQ(EventsTopic("p", "ladies"), "p/events/ladies");
    EXPECT_EQ(StatusTopic("p"), "p/status");
}

TEST(StatusPayload, MapsTheLinkState)
{
    const TimeOfDay since{10, 4, 5};
    // Since is set for all these states, so its absence from the live and recording payloads shows
    // that it was left out on purpose, not merely unset.
    const std::pair<LinkState, json> cases[] = {
        {LinkState::Live, json{{"format", 1}, {"state", "live"}, {"link", "live"}}},
        {LinkState::NoAnswer, json{{"format", 1}, {"state", "stale"}, {"link", "noAnswer"}, {"since", "10:04:05"}}},
        {LinkState::Lost, json{{"format", 1}, {"state", "lost"}, {"link", "lost"}, {"since", "10:04:05"}}},
        {LinkState::Reconnecting,
         json{{"format", 1}, {"state", "lost"}, {"link", "reconnecting"}, {"since", "10:04:05"}}},
        // A recording is never live, and its time is no time of the race.
        {LinkState::Recording, json{{"format", 1}, {"state", "lost"}, {"link", "recording"}}},
    };
    for (const auto& [state, expected] : cases) {
        LinkStatus link;
        link.State = state;
        link.Since = since;
        EXPECT_EQ(json::parse(StatusPayload(link)), expected);
    }
    EXPECT_EQ(json::parse(LostPayload()), (json{{"format", 1}, {"state", "lost"}}));
}

json Race(json genders)
{
    // All but genders is shared by men and ladies and stays the same from call to call, so adding
    // a block changes that gender's part alone.
    return json{{"current", "men"}, {"link", {{"state", "live"}}}, {"course", {{"run", 1}}}, {"genders", std::move(genders)}};
}

json Block(std::initializer_list<int> ids)
{
    // Starts as an object so that an empty id list gives {} and not null.
    json competitors = json::object();
    for (const int id : ids)
        competitors["c" + std::to_string(id)] = json{{"bib", std::to_string(id)}};
    return json{{"runs", 1}, {"competitors", competitors}};
}

// Each gender has its own numbers; a change of one gender's block numbers
// only that gender, a change of what both share numbers both.
TEST(BrokerFeeds, EachGenderItsOwnVersions)
{
    BrokerFeeds feeds("run-7");
    auto first = feeds.Update(Race({{"men", Block({1, 2})}}), TimeOfDay{9, 0, 0});
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(json::parse(first[0].Snapshot),
              (json{{"format", 1}, {"run", "run-7"}, {"id", 1}, {"at", "09:00:00"}, {"gender", "men"},
                    {"race", Race({{"men", Block({1, 2})}})}}));
    // There is no earlier version to patch from.
    EXPECT_TRUE(first[0].Delta.empty());

    auto second = feeds.Update(Race({{"men", Block({1, 2})}, {"ladies", Block({3})}}), TimeOfDay{9, 0, 1});
    ASSERT_EQ(second.size(), 1u) << "men's part is unchanged";
    EXPECT_EQ(second[0].Gender, "ladies");
    // Ladies start at 1 on their own count, though this is the feed's second update.
    EXPECT_EQ(second[0].Id, 1u);
    EXPECT_EQ(json::parse(second[0].Snapshot)["race"]["genders"], (json{{"ladies", Block({3})}}));

    json both = Race({{"men", Block({1, 2})}, {"ladies", Block({3})}});
    both["course"]["run"] = 2;
    const auto third = feeds.Update(both, TimeOfDay{9, 0, 2});
    ASSERT_EQ(third.size(), 2u);
    for (const GenderVersion& version : third) {
        const json delta = json::parse(version.Delta);
        EXPECT_EQ(delta["run"], "run-7");
        EXPECT_EQ(delta["gender"], version.Gender);
        // Both genders stood at 1, so each delta leads from 1 to 2.
        EXPECT_EQ(delta["from"], delta["id"].get<int>() - 1);
        EXPECT_EQ(delta["patch"], (json{{"course", {{"run", 2}}}}));
        EXPECT_FALSE(version.Cleared);
    }
    // A gender no longer in the race is published with no block.
    const auto fourth = feeds.Update(Race({{"men", Block({1, 2})}}), TimeOfDay{9, 0, 3});
    // Race() also puts the course run back from 2 to 1, a shared change, so men get a version too,
    // after ladies.
    ASSERT_EQ(fourth.size(), 2u);
    EXPECT_EQ(json::parse(fourth[0].Snapshot)["race"]["genders"], json::object());
    EXPECT_EQ(fourth[0].Gender, "ladies");
    EXPECT_TRUE(fourth[0].Cleared);
}

// Emptied, or every competitor replaced by others within one version (a
// ClearRace and the next race): the snapshot must go out at once.
TEST(BrokerFeeds, MarksARaceEmptiedOrReplaced)
{
    // Each case follows a race of competitors 1 and 2. Shrunk keeps 2 and Grown keeps both, so
    // neither counts as cleared; Replaced has none of them left.
    const std::pair<const char*, json> cases[] = {
        {"Emptied", Block({})},
        {"Replaced", Block({7, 8, 9})},
        {"Shrunk", Block({2})},
        {"Grown", Block({1, 2, 3})},
    };
    for (const auto& [name, after] : cases) {
        // A new feed for each case, so the first Update is its baseline and nothing carries over.
        BrokerFeeds feeds("r");
        feeds.Update(Race({{"men", Block({1, 2})}}), TimeOfDay{});
        const auto versions = feeds.Update(Race({{"men", after}}), TimeOfDay{});
        ASSERT_EQ(versions.size(), 1u) << name;
        // The expectation hangs on the case's name: renaming or adding a cleared case means
        // changing this line too.
        const bool cleared = std::string(name) == "Emptied" || std::string(name) == "Replaced";
        EXPECT_EQ(versions[0].Cleared, cleared) << name;
    }
}

} // namespace
