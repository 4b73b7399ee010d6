/*
 * Writes a saved run as compact JSON by hand and reads it back under strict checks. ToJson appends
 * the lists in turn and then the numbers. FromJson parses the text, pulls each key out through the
 * typed Take helpers, then checks the values against each other and against the board. The first
 * check that fails sets the reason and ends the read, so a caller never receives a half-filled
 * run.
 */
#include "data/SaveData.h"

#include "data/UpgradeCost.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace rd {

namespace {
// Leaves a trailing comma, so another member must follow in the object. The key is written as it
// stands, without escaping.
template <class T>
void AppendList(std::string& out, const char* key, const std::vector<T>& list)
{
    fmt::format_to(std::back_inserter(out), "\"{}\":[", key);
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i)
            out += ',';
        // Take accepts only JSON's true and false for a bool; a 1 or 0 would make the stored run
        // unreadable.
        if constexpr (std::is_same_v<T, bool>)
            out += list[i] ? "true" : "false";
        else
            // Shortest text that reads back as the same value (floats as "-1.38", not "-1.3799999").
            fmt::format_to(std::back_inserter(out), "{}", list[i]);
    }
    out += "],";
}
} // namespace

std::string SaveData::ToJson() const
{
    std::string out = "{";
    AppendList(out, "isUse", isUse);
    AppendList(out, "unitID", unitID);
    AppendList(out, "x", x);
    AppendList(out, "y", y);
    AppendList(out, "indexWidth", indexWidth);
    AppendList(out, "indexHeight", indexHeight);
    // The doubled brace is fmt's escape for the one that closes the object.
    fmt::format_to(std::back_inserter(out), "\"stage\":{},\"score\":{},\"coin\":{},\"randomCount\":{},\"upgrade\":[{}]}}",
                   stage, score, coin, randomCount, fmt::join(upgrade, ","));
    return out;
}

namespace {
using Json = nlohmann::json;

// Comes to 4635: the step from 4634 costs 2147395600 coins and fits a 32-bit count, while the step
// from 4635 costs 2148322500 and does not.
constexpr std::int32_t kHighestUpgrade = UpgradeCost::HighestLevel();

// Converts one JSON value without coercion between kinds, and writes out only on success.
template <class T>
bool Take(const Json& value, T& out)
{
    if constexpr (std::is_same_v<T, bool>) {
        if (!value.is_boolean())
            return false;
    } else if constexpr (std::is_same_v<T, float>) {
        // Whole numbers pass as well, so an x stored as 2 reads back as 2.0.
        if (!value.is_number())
            return false;
    } else {
        if (!value.is_number_integer())
            return false;
        auto v = value.get<std::int64_t>();
        if (v < INT32_MIN || v > INT32_MAX)
            return false;
        out = static_cast<T>(v);
        return true;
    }
    out = value.get<T>();
    return true;
}

template <class T>
bool TakeList(const Json& doc, const char* key, std::vector<T>& out, std::string& reason)
{
    auto it = doc.find(key);
    if (it == doc.end() || !it->is_array()) {
        reason = fmt::format("\"{}\" is missing or not a list", key);
        return false;
    }
    // On failure the list keeps the items read before the bad one; FromJson then discards the
    // whole record.
    out.clear();
    for (const Json& item : *it) {
        T value{};
        if (!Take(item, value)) {
            reason = fmt::format("\"{}\" holds a value of the wrong type", key);
            return false;
        }
        out.push_back(value);
    }
    return true;
}

bool TakeInt(const Json& doc, const char* key, std::int32_t& out, std::string& reason)
{
    auto it = doc.find(key);
    // A whole number outside 32 bits, such as 3000000000, fails in Take and gets this same reason.
    if (it == doc.end() || !Take(*it, out)) {
        reason = fmt::format("\"{}\" is missing or not a whole number", key);
        return false;
    }
    return true;
}
} // namespace

std::optional<SaveData> SaveData::FromJson(std::string_view text, std::string& reason)
{
    Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        reason = "not a JSON object";
        return std::nullopt;
    }
    SaveData data;
    // Read into a vector first, because the number of levels must be checked before they go into
    // the fixed array.
    std::vector<std::int32_t> upgrades;
    if (!TakeList(doc, "isUse", data.isUse, reason) || !TakeList(doc, "unitID", data.unitID, reason) ||
        !TakeList(doc, "x", data.x, reason) || !TakeList(doc, "y", data.y, reason) ||
        !TakeList(doc, "indexWidth", data.indexWidth, reason) || !TakeList(doc, "indexHeight", data.indexHeight, reason) ||
        !TakeInt(doc, "stage", data.stage, reason) || !TakeInt(doc, "score", data.score, reason) ||
        !TakeInt(doc, "coin", data.coin, reason) || !TakeInt(doc, "randomCount", data.randomCount, reason) ||
        !TakeList(doc, "upgrade", upgrades, reason))
        return std::nullopt;

    // Equal lengths must be settled here, since the loop below indexes the other lists with
    // positions from isUse.
    std::size_t n = data.isUse.size();
    if (data.unitID.size() != n || data.x.size() != n || data.y.size() != n || data.indexWidth.size() != n ||
        data.indexHeight.size() != n) {
        reason = "its lists differ in length";
        return std::nullopt;
    }
    if (n > 25) {
        reason = "it lists more than 25 slots";
        return std::nullopt;
    }
    std::array<bool, 25> taken{};
    for (std::size_t i = 0; i < n; ++i) {
        // Also keeps the index into taken within range: width 4 and height 4 give 4 * 5 + 4 = 24,
        // the last slot.
        if (data.indexWidth[i] < 0 || data.indexWidth[i] > 4 || data.indexHeight[i] < 0 || data.indexHeight[i] > 4) {
            reason = fmt::format("entry {} lies off the board", i);
            return std::nullopt;
        }
        // Two units on one slot: one of them would stand there with no slot that knows it.
        bool& slot = taken[static_cast<std::size_t>(data.indexWidth[i] * 5 + data.indexHeight[i])];
        // Unused entries neither claim a slot nor clash with one, so several may name the same
        // slot, though each must still lie on the board.
        if (data.isUse[i] && slot) {
            reason = fmt::format("entry {} puts a second unit on slot [{}, {}]", i, data.indexHeight[i], data.indexWidth[i]);
            return std::nullopt;
        }
        slot = slot || data.isUse[i];
    }
    // Fewer levels would leave classes at level 0, which no run can have.
    if (upgrades.size() != data.upgrade.size()) {
        reason = fmt::format("it has {} upgrade levels instead of 6", upgrades.size());
        return std::nullopt;
    }
    for (std::int32_t level : upgrades) {
        if (level < 1 || level > kHighestUpgrade) {
            reason = fmt::format("upgrade level {} is one no run reaches", level);
            return std::nullopt;
        }
    }
    // The sizes were found equal above, so this fills the array exactly.
    std::copy(upgrades.begin(), upgrades.end(), data.upgrade.begin());
    if (data.stage < 1) {
        reason = "its stage is below 1";
        return std::nullopt;
    }
    // Counts that only ever grow from 0; a negative summon count would pay the player to summon.
    if (data.score < 0 || data.coin < 0 || data.randomCount < 0) {
        reason = "its score, coins or summon count is negative";
        return std::nullopt;
    }
    return data;
}

} // namespace rd
