/*
 * Keeps an int-or-string map in memory and writes the whole of it out as JSON after a change. Open
 * reads the file through Load, which sets unusable text aside or lets Take keep the usable keys;
 * the getters then read memory alone. The setters check that the store is open, and Store or
 * DeleteKey changes the map and calls Save. The map, the platform pointer and the unsaved flag
 * live in the current EngineState; the flag records a failed write so that a later call tries
 * again.
 */
#include "core/SettingsStore.h"

#include "core/Debug.h"
#include "core/EngineState.h"
#include "core/Platform.h"

#include <climits>
#include <fmt/format.h>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <variant>

namespace rd {

namespace {

constexpr const char* kFileName = "settings.json";

EngineState::Settings& State() { return EngineState::Current().settings; }

std::optional<int> AsInt(const nlohmann::json& value)
{
    // Unsigned is tested first because is_number_integer is true for it too. 3000000000 is above
    // INT_MAX and gives nullopt, as does a float such as 3.0.
    if (value.is_number_unsigned()) {
        auto number = value.get<std::uint64_t>();
        if (number <= INT_MAX)
            return static_cast<int>(number);
    } else if (value.is_number_integer()) {
        auto number = value.get<std::int64_t>();
        if (number >= INT_MIN && number <= INT_MAX)
            return static_cast<int>(number);
    }
    return std::nullopt;
}

// What a value the store cannot hold is, for the log.
const char* KindOf(const nlohmann::json& value)
{
    switch (value.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return "a bool";
    case nlohmann::json::value_t::number_float: return "a float";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned: return "a number outside the int range";
    case nlohmann::json::value_t::array: return "an array";
    case nlohmann::json::value_t::object: return "an object";
    default: return "a value of another kind";
    }
}

// Text that holds no settings at all goes aside whole, so the next change cannot overwrite it.
void SetAside(Platform& from, std::string_view damage)
{
    // No free name or a failed rename leaves the file in place, which the log line reports; the
    // store starts empty either way.
    std::optional<std::string> name = from.FreeAsideName(kFileName);
    bool kept = name && from.RenameDataFile(kFileName, *name);
    Debug::LogError(fmt::format("Settings file {} is damaged ({}); {}, starting with empty settings", kFileName, damage,
                                kept ? fmt::format("moved it aside to {}", *name)
                                     : std::string("could not move it aside")));
}

void Save()
{
    // Made an object explicitly: a default json is null, and an empty map written as null would be
    // set aside as damaged at the next Load.
    nlohmann::json doc = nlohmann::json::object();
    // Not a structured binding: the browser build's compiler cannot capture one in a lambda.
    for (const auto& entry : State().values)
        std::visit([&doc, &key = entry.first](const auto& v) { doc[key] = v; }, entry.second);
    // Keys come out sorted, so the file only changes where a value changed.
    std::string text = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    // A failed write keeps the change in memory and sets the flag, which the next successful write
    // clears.
    State().unsaved = !State().platform->WriteDataFile(kFileName, text);
    if (State().unsaved)
        Debug::LogError("Settings change not saved; it lasts until the game closes");
}

// The file's keys that hold an int or a string are taken; any other value costs only its own key.
// The text is copied aside before the file is written again without those keys.
void Take(Platform& from, const nlohmann::json& doc, const std::string& text)
{
    bool dropped = false;
    for (const auto& [key, value] : doc.items()) {
        if (value.is_string()) {
            State().values.emplace(key, value.get<std::string>());
        } else if (std::optional<int> number = AsInt(value)) {
            State().values.emplace(key, *number);
        } else {
            Debug::LogError(fmt::format("Settings key \"{}\" holds {}, not an int or a string; the key is dropped",
                                        key, KindOf(value)));
            dropped = true;
        }
    }
    // With nothing dropped, the map holds what the file holds, so no rewrite is needed.
    if (!dropped)
        return;
    std::optional<std::string> name = from.FreeAsideName(kFileName);
    if (!name || !from.WriteDataFile(*name, text)) {
        Debug::LogError(fmt::format("Could not keep a copy of {}; it stays as it is until the next change", kFileName));
        return;
    }
    Debug::LogWarning(fmt::format("Kept a copy of {} as {}", kFileName, *name));
    Save();
}

void Load(Platform& from)
{
    std::optional<std::string> text = from.ReadDataFile(kFileName);
    if (!text) {
        // Tells an unreadable file from an absent one; only the first is an error.
        if (from.HasDataFile(kFileName))
            SetAside(from, "cannot be read");
        return; // else a first launch
    }
    if (text->empty())
        return SetAside(from, "empty file");
    // The false turns off exceptions, so bad text gives a discarded value to test instead.
    nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded())
        return SetAside(from, "not valid JSON");
    if (!doc.is_object())
        return SetAside(from, "not a JSON object");
    Take(from, doc, *text);
}

bool CheckOpen(std::string_view action, std::string_view key)
{
    if (State().platform)
        return true;
    Debug::LogError(fmt::format("Settings store is closed: {}(\"{}\") ignored", action, key));
    return false;
}

template <class T>
void Store(std::string_view key, T value)
{
    auto it = State().values.find(key);
    if (it == State().values.end()) {
        State().values.emplace(std::string(key), std::move(value));
    } else {
        // An equal value of the same type skips the write, unless an earlier write failed: then
        // setting it again is a retry. An int 5 and a string "5" differ, so the type changes and
        // the file is written.
        if (!State().unsaved && std::holds_alternative<T>(it->second) && std::get<T>(it->second) == value)
            return;
        it->second = std::move(value);
    }
    Save();
}

// What the file will hold for the text: bytes that are not UTF-8 become U+FFFD, and the value in
// memory follows, so the game sees the same value before and after a restart.
std::string StorableText(std::string_view key, std::string_view text)
{
    // dump serves as a UTF-8 check: in its default strict mode it throws type_error on bad bytes.
    // Only then is the text dumped with replacement and parsed back, which yields what a later
    // Load would read.
    nlohmann::json probe = std::string(text);
    try {
        (void)probe.dump();
        return std::string(text);
    } catch (const nlohmann::json::type_error&) {
        Debug::LogWarning(
            fmt::format("Settings value of \"{}\" is not valid UTF-8; stored with replacement characters", key));
        std::string dumped = probe.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        return nlohmann::json::parse(dumped).get<std::string>();
    }
}

} // namespace

void SettingsStore::Open(Platform& from)
{
    // Set before Load, because Load can reach Save through Take, and Save writes through this
    // pointer. The platform is not owned and must stay alive until Close or another Open.
    State().platform = &from;
    State().values.clear();
    State().unsaved = false;
    Load(from);
}

void SettingsStore::Close()
{
    State().platform = nullptr;
    State().values.clear();
    State().unsaved = false;
}

bool SettingsStore::HasKey(std::string_view key) { return State().values.find(key) != State().values.end(); }

// An open store is not needed for reading: after Close the map is empty and the default comes
// back.
int SettingsStore::GetInt(std::string_view key, int defaultValue)
{
    auto it = State().values.find(key);
    if (it == State().values.end())
        return defaultValue;
    if (const int* value = std::get_if<int>(&it->second))
        return *value;
    Debug::LogWarning(fmt::format("Settings key \"{}\" holds a string, not an int", key));
    return defaultValue;
}

void SettingsStore::SetInt(std::string_view key, int value)
{
    if (CheckOpen("SetInt", key))
        Store(key, value);
}

std::string SettingsStore::GetString(std::string_view key, const std::string& defaultValue)
{
    auto it = State().values.find(key);
    if (it == State().values.end())
        return defaultValue;
    if (const std::string* value = std::get_if<std::string>(&it->second))
        return *value;
    Debug::LogWarning(fmt::format("Settings key \"{}\" holds an int, not a string", key));
    return defaultValue;
}

void SettingsStore::SetString(std::string_view key, std::string_view value)
{
    if (CheckOpen("SetString", key))
        Store(key, StorableText(key, value));
}

void SettingsStore::DeleteKey(std::string_view key)
{
    if (!CheckOpen("DeleteKey", key))
        return;
    // A missing key normally costs no write, but after a failed write, deleting it retries the
    // save.
    auto it = State().values.find(key);
    if (it != State().values.end())
        State().values.erase(it);
    else if (!State().unsaved)
        return;
    Save();
}

} // namespace rd
