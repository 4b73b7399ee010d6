#pragma once
#include <string>
#include <string_view>

namespace rd {

class Platform;

// The player's settings between launches: a key -> int or string map kept in settings.json of the
// data folder. Every change is written to disk at once, so a crash never loses or damages it.
class SettingsStore {
public:
    // Loads the stored settings of the platform's data folder. A value other than an int or a string
    // costs only its own key; text that is no JSON object is moved aside whole. Either way the text
    // is kept as settings.json.damaged-<n>, numbered past every earlier copy.
    static void Open(Platform& platform);
    // Forgets the platform and every value; later writes are logged and ignored.
    static void Close();

    // True when the key holds a value of either type.
    static bool HasKey(std::string_view key);
    // The int of the key, or the default when missing or a string.
    static int GetInt(std::string_view key, int defaultValue = 0);
    // Stores an int under the key.
    static void SetInt(std::string_view key, int value);
    // The string of the key, or the default when missing or an int.
    static std::string GetString(std::string_view key, const std::string& defaultValue = "");
    // Stores a string under the key.
    static void SetString(std::string_view key, std::string_view value);
    // Removes the key and its value.
    static void DeleteKey(std::string_view key);
};

} // namespace rd
