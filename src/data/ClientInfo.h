#pragma once

namespace rd {

// The game's version, compared with the one the score server announces.
struct ClientInfo {
    static constexpr const char* VERSION = "1.0.6.0";
};

} // namespace rd
