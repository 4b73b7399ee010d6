#pragma once
#include <cstdint>
#include <string>

namespace rd {

// One ranking entry.
struct UserInfo {
    // Position in the ranking from 1; 0 = no rank.
    std::int32_t rank = 0;
    std::int32_t score = 0;
    std::string nickname;
};

} // namespace rd
