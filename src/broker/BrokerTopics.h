#pragma once
// What goes over the broker, as topics and payload texts: the topic prefix
// (a slug of the race's name by default), the status and the per-gender
// snapshot and event topics. Viewers anywhere read these, so they are kept
// exactly as docs/publish-json.md and the viewer page expect.

#include <string>

#include "display/LinkStatus.h"

// The race name as a topic part: lower case, each run of characters other
// than a-z 0-9 one '-', no '-' at either end, at most 48 characters; "race"
// when nothing is left.
std::string TopicSlug(const std::string& raceNameUtf8);
// "glidepane/<slug>".
std::string DefaultTopicPrefix(const std::string& raceNameUtf8);
// Empty when the prefix can be published under; otherwise why not (a
// wildcard, a NUL, empty, or longer than a topic may be).
std::string TopicPrefixProblem(const std::string& prefix);

std::string StatusTopic(const std::string& prefix);
std::string SnapshotTopic(const std::string& prefix, const std::string& gender);
std::string EventsTopic(const std::string& prefix, const std::string& gender);

// {"format":1,"state":"live"}, "stale" or "lost", with "since":"hh:mm:ss" when not live.
std::string StatusPayload(const LinkStatus& link);
// The last will and what a clean stop leaves behind: {"format":1,"state":"lost"}.
std::string LostPayload();
