#pragma once
#include <cstdint>

namespace rd {

// The engine's one seedable random source. The mapping from the generator to ranges is our own,
// so a seed gives the same game on every platform.
class Random {
public:
    // Restarts the sequence from a seed.
    static void InitState(std::uint32_t seed);
    // Uniform whole number in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Uniform number in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    // Uniform number in [0, 1].
    static float value();
};

} // namespace rd
