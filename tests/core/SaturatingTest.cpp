/*
 * Checks that saturating addition and multiplication give the exact result where it fits the type
 * and the nearest end of the type where it does not, for 32 and 64 bits.
 */
#include "core/Saturating.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <tuple>
#include <vector>

namespace rd {
namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

TEST(Saturating, AddsAndMultipliesUpToTheEndsOfTheType)
{
    // Operands of opposite sign cannot overflow: kMin + kMax is exactly -1.
    const std::vector<std::tuple<std::int32_t, std::int32_t, std::int32_t>> sums{
        {2147483640, 10, kMax}, {kMax, 1, kMax}, {kMax, kMax, kMax}, {kMax, -1, kMax - 1},
        {kMin, -1, kMin},       {kMin, kMax, -1}, {-5, 7, 2}};
    for (auto [a, b, sum] : sums)
        EXPECT_EQ(Saturating::Add(a, b), sum) << a << " + " << b;

    // The first two pairs straddle the limit: 146541 x 14655 is 2147558355, past 2147483647, while
    // the second product still fits. kMin x -1 is one past kMax.
    const std::vector<std::tuple<std::int32_t, std::int32_t, std::int32_t>> products{
        {146541, 14655, kMax}, {146540, 14654, 2147397160}, {kMax, 10, kMax}, {kMin, -1, kMax},
        {kMax, -2, kMin},      {-3, 4, -12},                {0, kMin, 0}};
    for (auto [a, b, product] : products)
        EXPECT_EQ(Saturating::Mul(a, b), product) << a << " x " << b;

    constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();
    // The square of kMax fits in 64 bits, so only the factor of 100 overflows.
    EXPECT_EQ(Saturating::Mul(std::int64_t{kMax} * kMax, std::int64_t{100}), kMax64);
    EXPECT_EQ(Saturating::Add(kMax64 - 1, std::int64_t{5}), kMax64);
}

} // namespace
} // namespace rd
