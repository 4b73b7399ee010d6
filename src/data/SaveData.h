#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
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
    // Reads a stored text; nullopt with the reason when it is not one the writer could have made
    // (not JSON, a missing key or a value of another type, lists of unequal length or off the
    // board, two units on one slot, a negative score, coin or summon count, upgrade levels other
    // than 6 or out of a run's reach). Catalogue ids are checked by the caller.
    static std::optional<SaveData> FromJson(std::string_view text, std::string& reason);
};

} // namespace rd
