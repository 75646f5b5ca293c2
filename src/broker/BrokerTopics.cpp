/*
 * Turns a race name, a prefix and a link state into the topic strings and JSON texts handed to the
 * broker. The functions keep no state, and the topic builders join their parts unchecked, so a
 * prefix typed by a user has to pass TopicPrefixProblem first.
 */
#include "broker/BrokerTopics.h"

#include <nlohmann/json.hpp>

#include "publish/RaceJson.h"

namespace {

// Topics are at most 65535 bytes; the longest suffix added is "/snapshot/ladies".
constexpr size_t MaxPrefixBytes = 65535 - 32;

} // namespace

std::string TopicSlug(const std::string& raceNameUtf8)
{
    std::string slug;
    bool dash = false;
    // Works on bytes, so each byte of a multi-byte UTF-8 letter counts as a separator: "Isère 2"
    // becomes "is-re-2".
    for (const char c : raceNameUtf8) {
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if ((lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9')) {
            // The '-' is written only when another letter or digit follows, which keeps it off
            // both ends and makes a run of separators one.
            if (dash && !slug.empty())
                slug += '-';
            dash = false;
            slug += lower;
        } else {
            dash = true;
        }
    }
    if (slug.size() > 48)
        slug.resize(48);
    // The cut at 48 can fall just behind a '-'.
    while (!slug.empty() && slug.back() == '-')
        slug.pop_back();
    return slug.empty() ? "race" : slug;
}

std::string DefaultTopicPrefix(const std::string& raceNameUtf8) { return "glidepane/" + TopicSlug(raceNameUtf8); }

std::string TopicPrefixProblem(const std::string& prefix)
{
    if (prefix.empty())
        return "The topic prefix is empty.";
    // The length 3 is needed: without it the string would end at the NUL and NUL would not be
    // searched for.
    if (prefix.find_first_of(std::string("+#\0", 3)) != std::string::npos)
        return "The topic prefix must not contain +, # or a NUL character.";
    if (prefix.size() > MaxPrefixBytes)
        return "The topic prefix is too long.";
    return {};
}

std::string StatusTopic(const std::string& prefix) { return prefix + "/status"; }

std::string SnapshotTopic(const std::string& prefix, const std::string& gender) { return prefix + "/snapshot/" + gender; }

std::string EventsTopic(const std::string& prefix, const std::string& gender) { return prefix + "/events/" + gender; }

std::string StatusPayload(const LinkStatus& link)
{
    // "state" keeps its three values for those who read it; "link" tells
    // the five apart, a recording above all, which is never live.
    const char* state = "live";
    const char* detail = "live";
    switch (link.State) {
    case LinkState::Live:
        break;
    case LinkState::NoAnswer:
        state = "stale";
        detail = "noAnswer";
        break;
    case LinkState::Lost:
        state = detail = "lost";
        break;
    case LinkState::Reconnecting:
        state = "lost";
        detail = "reconnecting";
        break;
    case LinkState::Recording:
        state = "lost";
        detail = "recording";
        break;
    }
    nlohmann::json status = {{"format", PublishFormatVersion}, {"state", state}, {"link", detail}};
    // A recording gets no "since" either, although its "state" is "lost".
    if (link.State != LinkState::Live && link.State != LinkState::Recording)
        status["since"] = TextToUtf8(TimeOfDayText(link.Since));
    return JsonText(status);
}

std::string LostPayload() { return JsonText(nlohmann::json{{"format", PublishFormatVersion}, {"state", "lost"}}); }
