#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace rd {

// The saved run. Entry n of the lists comes from save-table entry n of the board.
struct SaveData {
    std::vector<bool> isUse;
    std::vector<std::int32_t> unitID;
    std::vector<float> x;
    std::vector<float> y;
    std::vector<std::int32_t> indexWidth;
    std::vector<std::int32_t> indexHeight;
    std::int32_t stage = 0;
    std::int32_t score = 0;
    std::int32_t coin = 0;
    std::int32_t randomCount = 0;
    std::array<std::int32_t, 6> upgrade{};

    // The stored text: one JSON object, no spaces, keys in declaration order.
    std::string ToJson() const;
};

} // namespace rd
