/*
 * Walks two JSON values member by member, descending where both sides hold objects, and collects
 * what turns the first into the second.
 */
#include "publish/MergePatch.h"

nlohmann::json MakeMergePatch(const nlohmann::json& from, const nlohmann::json& to)
{
    if (!from.is_object() || !to.is_object())
        return to;
    nlohmann::json patch = nlohmann::json::object();
    for (auto it = from.begin(); it != from.end(); ++it) {
        if (!to.contains(it.key()))
            patch[it.key()] = nullptr;
    }
    for (auto it = to.begin(); it != to.end(); ++it) {
        const auto old = from.find(it.key());
        // Equal members are skipped, so an unchanged nested object leaves no empty entry.
        if (old == from.end())
            patch[it.key()] = it.value();
        else if (*old != it.value())
            patch[it.key()] = MakeMergePatch(*old, it.value());
    }
    return patch;
}
