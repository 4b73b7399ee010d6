#pragma once
#include "core/Saturating.h"

#include <cstdint>
#include <limits>

namespace rd {

// What raising a colour class's upgrade level costs, and so how far a run can raise it.
class UpgradeCost {
public:
    // Coins for the step from a level to the next: level² × 100, in 64 bits since it may exceed
    // any coin count.
    static constexpr std::int64_t Of(std::int32_t level)
    {
        std::int64_t l = level;
        return Saturating::Mul(Saturating::Mul(l, l), std::int64_t{100});
    }

    // The highest level a run can reach: the step to it is the last one a coin count can pay.
    static constexpr std::int32_t HighestLevel()
    {
        std::int32_t level = 1;
        while (Of(level) <= std::numeric_limits<std::int32_t>::max())
            ++level;
        return level;
    }
};

} // namespace rd
