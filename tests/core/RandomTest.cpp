/*
 * Checks that a seed fixes the whole mixed sequence of ints and floats, that int ranges leave out
 * their maximum, and that float ranges stay between their ends, seeding before any draw so the
 * results repeat.
 */
#include "core/Random.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace rd {
namespace {

class RandomTest : public EngineFixture {};

TEST_F(RandomTest, SameSeedSameSequenceAcrossBothKinds)
{
    auto draw = [] {
        std::vector<float> out;
        for (int i = 0; i < 50; ++i) {
            out.push_back(static_cast<float>(Random::Range(0, 100)));
            out.push_back(Random::Range(-1.0f, 1.0f));
        }
        return out;
    };
    Random::InitState(42);
    auto a = draw();
    Random::InitState(42);
    auto b = draw();
    Random::InitState(43);
    auto c = draw();
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(RandomTest, IntRangeExcludesItsMaximumAndCoversEveryValue)
{
    Random::InitState(7);
    std::vector<int> hits(6);
    for (int i = 0; i < 6000; ++i) {
        int v = Random::Range(1, 7);
        ASSERT_GE(v, 1);
        ASSERT_LT(v, 7);
        ++hits[v - 1];
    }
    // 6000 draws over six values average 1000 hits each, so 800 leaves room for ordinary scatter.
    for (int h : hits)
        EXPECT_GT(h, 800);
    // An empty or reversed range gives back its first argument.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 2), 5);
    // This range holds 4294967295 values, more than an int can count.
    int wide = Random::Range(INT32_MIN, INT32_MAX);
    EXPECT_LT(wide, INT32_MAX);
}

TEST_F(RandomTest, FloatRangeStaysInsideBothEnds)
{
    Random::InitState(9);
    // Both start beyond the opposite end, so the first draw replaces them.
    float lo = 1, hi = 0;
    for (int i = 0; i < 5000; ++i) {
        float v = Random::Range(0.25f, 0.75f);
        ASSERT_GE(v, 0.25f);
        ASSERT_LE(v, 0.75f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_LT(lo, 0.26f);
    EXPECT_GT(hi, 0.74f);
}

} // namespace
} // namespace rd
