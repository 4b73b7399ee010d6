#include "platform/web/TextWidthCache.h"

#include <gtest/gtest.h>

#include <string>

namespace rd {
namespace {

using Extent = TextWidthCache::Extent;

// Whatever it kept or dropped, a text is never answered with another text's extent.
void ExpectNoneWrong(const TextWidthCache& cache, int count, const std::string& prefix)
{
    for (int i = 0; i < count; ++i) {
        const Extent* kept = cache.Find(prefix + std::to_string(i), 16);
        if (kept) {
            EXPECT_EQ(kept->w, static_cast<float>(i)) << i;
        }
    }
}

TEST(TextWidthCacheTest, FindsATextOnlyAtTheSizeItWasMeasuredAt)
{
    TextWidthCache cache;
    cache.Keep("점수 120", 16, {71, 19});
    cache.Keep("점수 120", 24, {106, 28});
    cache.Keep("", 16, {0, 19});
    const struct {
        const char* text;
        float size;
        float w; // -1: not kept
    } cases[] = {
        {"점수 120", 16, 71}, {"점수 120", 24, 106}, {"", 16, 0},
        {"점수 12", 16, -1},  {"점수 1200", 16, -1}, {"점수 120", 16.5f, -1}, {"", 24, -1},
    };
    for (const auto& c : cases) {
        const Extent* kept = cache.Find(c.text, c.size);
        if (c.w < 0) {
            EXPECT_EQ(kept, nullptr) << c.text << " at " << c.size;
        } else {
            ASSERT_NE(kept, nullptr) << c.text << " at " << c.size;
            EXPECT_EQ(kept->w, c.w) << c.text;
        }
    }
    EXPECT_EQ(cache.Find("", 16)->h, 19);
}

TEST(TextWidthCacheTest, StartsOverWhenItsTableOrItsTextStoreIsFull)
{
    const int many = static_cast<int>(TextWidthCache::kEntries) + 100;
    TextWidthCache table;
    for (int i = 0; i < many; ++i)
        table.Keep("label " + std::to_string(i), 16, {static_cast<float>(i), 19});
    EXPECT_LE(table.size(), TextWidthCache::kEntries);
    ASSERT_NE(table.Find("label " + std::to_string(many - 1), 16), nullptr);
    ExpectNoneWrong(table, many, "label ");

    // Long texts fill the bytes long before the table.
    const std::string longText(1000, 'x');
    TextWidthCache store;
    for (int i = 0; i < 100; ++i)
        store.Keep(longText + std::to_string(i), 16, {static_cast<float>(i), 19});
    EXPECT_LT(store.size(), 40u);
    ASSERT_NE(store.Find(longText + "99", 16), nullptr);
    ExpectNoneWrong(store, 100, longText);

    // A text larger than the whole store is measured every time, and drops nothing.
    store.Keep(std::string(TextWidthCache::kTextBytes + 1, 'y'), 16, {1, 1});
    EXPECT_EQ(store.Find(std::string(TextWidthCache::kTextBytes + 1, 'y'), 16), nullptr);
    EXPECT_NE(store.Find(longText + "99", 16), nullptr);
}

TEST(TextWidthCacheTest, DropsWhatWasMeasuredUnderOtherFonts)
{
    TextWidthCache cache;
    cache.Keep("READY", 16, {52, 19});
    cache.Follow(0);
    EXPECT_NE(cache.Find("READY", 16), nullptr);
    cache.Follow(1);
    EXPECT_EQ(cache.Find("READY", 16), nullptr);
    cache.Keep("READY", 16, {55, 19});
    cache.Follow(1);
    EXPECT_EQ(cache.Find("READY", 16)->w, 55);
}

} // namespace
} // namespace rd
