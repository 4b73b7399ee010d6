/*
 * Draws numbers from the Mersenne Twister kept in the current EngineState, so integer and float
 * calls advance one shared sequence and their order affects later results.
 */
#include "core/Random.h"

#include "core/EngineState.h"

#include <random>

namespace rd {

namespace {
std::mt19937& Generator() { return EngineState::Current().random; }
} // namespace

void Random::InitState(std::uint32_t seed) { Generator().seed(seed); }

int Random::Range(int minInclusive, int maxExclusive)
{
    // An empty range returns without drawing, leaving the sequence where it was.
    if (maxExclusive <= minInclusive)
        return minInclusive;
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Rejection keeps every value equally likely.
    std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % span);
    std::uint64_t r;
    do {
        // For a span of 6 the limit is 4294967292; the four draws from there up would favour 0 to
        // 3, so they are redrawn.
        r = Generator()();
    } while (r >= limit);
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(r % span));
}

float Random::value()
{
    // 24 bits fill a float's mantissa; divide by 2^24 - 1 so that 1 is reachable.
    return static_cast<float>(Generator()() >> 8) / 16777215.0f;
}

float Random::Range(float minInclusive, float maxInclusive)
{
    return minInclusive + (maxInclusive - minInclusive) * value();
}

} // namespace rd
