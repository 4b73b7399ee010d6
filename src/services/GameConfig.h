#pragma once
#include <string>
#include <string_view>

namespace rd {

// The game's configured values: service identifiers and outside addresses, read once from the
// packaged text resource "config". Get loads it on first use when nobody called Load.
class GameConfig {
public:
    // Reads the packaged config over the built-in values; a missing or damaged one is logged and
    // the built-in values stay. Values given to Set win over both.
    static void Load();
    // The value of key; a key that nothing configures is logged and gives "". The store and social
    // pages, unless configured, are the score server's own: serverUrl + "play/" and serverUrl.
    static std::string Get(std::string_view key);
    // Overrides a value (command line); it outlasts later Loads until Reset.
    static void Set(std::string key, std::string value);
    // Forgets every value and override; the next Get loads again.
    static void Reset();
};

} // namespace rd
