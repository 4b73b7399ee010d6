/*
 * Answers lookups of configuration strings from one map, filled in three layers: the built-in
 * table, the string entries of the JSON resource, then the overrides given at run time, each layer
 * replacing the one before. The first lookup triggers the fill, and Load can repeat it. A lookup
 * that finds nothing, or only an empty string, tries a page derived from the server address before
 * it gives up. The maps and the flag are shared file-level state without a lock.
 */
#include "services/GameConfig.h"

#include "core/Debug.h"
#include "core/Resources.h"

#include <fmt/format.h>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

namespace rd {

namespace {

using Values = std::map<std::string, std::string, std::less<>>;

// What the game falls back on when the packaged config is missing or damaged: the same entries as
// resources/config.json, so the game still reaches its services.
const Values& BuiltIn()
{
    // These keys also serve ReadPackaged as the checklist of expected entries. The page keys are
    // left out, so they fall through to ServerPage.
    static const Values values = {
        {"adGameId", "3051417"},
        {"serverUrl", "http://127.0.0.1:15003/"},
        {"achievement_stage_10", "CgkI_stage_10"},
        {"achievement_stage_20", "CgkI_stage_20"},
        {"achievement_stage_30", "CgkI_stage_30"},
        {"achievement_stage_40", "CgkI_stage_40"},
        {"achievement_stage_50", "CgkI_stage_50"},
        {"achievement_stage_60", "CgkI_stage_60"},
        {"achievement_stage_70", "CgkI_stage_70"},
        {"achievement_stage_80", "CgkI_stage_80"},
        {"achievement_stage_90", "CgkI_stage_90"},
        {"achievement_stage_100", "CgkI_stage_100"},
        {"event_collect_1000_coins", "CgkI_coins_1000"},
        {"event_collect_2000_coins", "CgkI_coins_2000"},
        {"event_collect_3000_coins", "CgkI_coins_3000"},
        {"event_collect_4000_coins", "CgkI_coins_4000"},
        {"event_collect_5000_coins", "CgkI_coins_5000"},
        {"event_collect_6000_coins", "CgkI_coins_6000"},
        {"event_collect_7000_coins", "CgkI_coins_7000"},
        {"event_collect_8000_coins", "CgkI_coins_8000"},
        {"event_collect_9000_coins", "CgkI_coins_9000"},
        {"event_collect_10000_coins", "CgkI_coins_10000"},
        {"leaderboard_score", "CgkI_leaderboard_score"},
    };
    return values;
}

// The pages the score server serves itself (the web build, its public page), for a config that
// names no others: they follow serverUrl wherever --server or the page's origin put it.
std::optional<std::string> ServerPage(std::string_view key)
{
    // Stays empty for socialPage, which is therefore the base address itself.
    std::string_view page;
    if (key == "storePage")
        page = "play/";
    else if (key != "socialPage")
        return std::nullopt;
    // Calls back into Get, which ends there because serverUrl is neither page key. A base of
    // "host" gives "host/play/" for storePage.
    std::string base = GameConfig::Get("serverUrl");
    if (!base.empty() && base.back() != '/')
        base += '/';
    return base + std::string(page);
}

Values values;
// Kept apart from values because Load replaces that map wholesale.
Values overrides;
bool loaded = false;

void ReadPackaged()
{
    std::string text = Resources::LoadText("config");
    if (text.empty()) {
        Debug::LogError("Game config is missing or empty; using the built-in values");
        return;
    }
    // The false switches exceptions off; a syntax error yields a discarded value instead.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Debug::LogError("Game config is not a JSON object; using the built-in values");
        return;
    }
    for (const auto& [key, value] : doc.items()) {
        // Only this entry is skipped, so a built-in value under the same key survives. An empty
        // string does pass and replaces the built-in one.
        if (!value.is_string()) {
            Debug::LogError(fmt::format("Game config value of \"{}\" is not a string; ignored", key));
            continue;
        }
        values[key] = value.get<std::string>();
    }
    // Looks in doc, since values already holds every built-in key at this point.
    for (const auto& entry : BuiltIn())
        if (!doc.contains(entry.first))
            Debug::LogWarning(fmt::format("Game config has no \"{}\"; using the built-in value", entry.first));
}

} // namespace

void GameConfig::Load()
{
    loaded = true;
    values = BuiltIn();
    ReadPackaged();
    for (const auto& [key, value] : overrides)
        values[key] = value;
}

std::string GameConfig::Get(std::string_view key)
{
    if (!loaded)
        Load();
    auto it = values.find(key);
    // For a page key an empty value counts as unset. For other keys ServerPage gives nothing, and
    // a configured empty string is returned without a warning.
    if (it == values.end() || it->second.empty())
        if (std::optional<std::string> page = ServerPage(key))
            return *page;
    if (it == values.end()) {
        Debug::LogWarning(fmt::format("Game config has no value for \"{}\"", key));
        return {};
    }
    return it->second;
}

void GameConfig::Set(std::string key, std::string value)
{
    // Copied here because the next line moves both strings away. Before the first load this entry
    // is wiped by Load, which then restores it from overrides.
    values[key] = value;
    overrides[std::move(key)] = std::move(value);
}

void GameConfig::Reset()
{
    values.clear();
    overrides.clear();
    loaded = false;
}

} // namespace rd
