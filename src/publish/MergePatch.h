#pragma once
// The change between two snapshots as a JSON merge patch (RFC 7386): objects
// carry only the members that changed, a null removes a member, anything else
// replaces what was there. Snapshots hold no nulls, so applying the patch to
// the old snapshot gives exactly the new one.

#include <nlohmann/json.hpp>

nlohmann::json MakeMergePatch(const nlohmann::json& from, const nlohmann::json& to);
