/*
 * Holds the text run cache to the behaviour of a simple model, a list ordered by last use. One
 * test feeds both the same random keys and compares hit or miss, contents and size after each
 * step. The other fills a small cache and then counts allocations while new runs keep pushing old
 * ones out.
 */
#include "CountingAllocator.h"
#include "platform/sdl/TextRuns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <random>
#include <string>
#include <tuple>

namespace rd {
namespace {

using Key = std::tuple<std::string, int, int>;

// The plain least-recently-used list the cache stands for: most recent first.
struct PlainRuns {
    std::size_t capacity;
    std::list<Key> order;

    bool Find(const Key& key)
    {
        auto it = std::find(order.begin(), order.end(), key);
        if (it == order.end())
            return false;
        // Splicing relinks the node in place, so a hit counts as the latest use without copying
        // the key.
        order.splice(order.begin(), order, it);
        return true;
    }
    void Add(const Key& key)
    {
        // At capacity the back of the list, the key unused for longest, makes room first, so the
        // size never passes the capacity.
        if (order.size() == capacity)
            order.pop_back();
        order.push_front(key);
    }
};

TEST(TextRunsTest, KeepsWhatAPlainLeastRecentlyUsedListKeeps)
{
    // Few keys, many of them alike (same text at another size or weight), so that probe runs
    // collide, wrap around the index and close up again as runs are dropped.
    for (std::size_t capacity : {1u, 3u, 7u, 16u}) {
        SCOPED_TRACE(capacity);
        TextRuns runs(capacity);
        PlainRuns plain{capacity, {}};
        // The seed is the capacity itself, so a failing step comes up again on the next run.
        std::mt19937 random(static_cast<unsigned>(capacity));
        for (int step = 0; step < 4000; ++step) {
            // There are 9 * 3 * 2 = 54 possible keys, more than the largest capacity of 16, so
            // runs get dropped at each of the four capacities.
            Key key{"t" + std::to_string(random() % 9), static_cast<int>(random() % 3), static_cast<int>(random() % 2)};
            const auto& [text, size, weight] = key;
            bool kept = plain.Find(key);
            TextRuns::Run* run = runs.Find(text, size, weight);
            ASSERT_EQ(run != nullptr, kept) << "step " << step;
            if (!kept) {
                plain.Add(key);
                TextRuns::Run& added = runs.Add(text, size, weight);
                // The reference that Add returns is written through, as a caller filling in a new
                // run would do.
                added.w = step;
                EXPECT_EQ(added.text, text);
            } else {
                EXPECT_EQ(run->text, text);
                EXPECT_EQ(run->size, size);
                EXPECT_EQ(run->weight, weight);
            }
            ASSERT_EQ(runs.size(), plain.order.size());
        }
        for (const auto& [text, size, weight] : plain.order)
            EXPECT_TRUE(runs.Contains(text, size, weight));
        runs.Clear();
        EXPECT_EQ(runs.size(), 0u);
        EXPECT_FALSE(runs.Contains(std::get<0>(plain.order.front()), std::get<1>(plain.order.front()),
                                   std::get<2>(plain.order.front())));
    }
}

TEST(TextRunsTest, ANewRunTakesTheDroppedOnesPlaceWithoutAllocating)
{
    TextRuns runs(4);
    std::string text = "12,345";
    for (int i = 0; i < 4; ++i)
        runs.Add(text + std::to_string(i), 20, 0);
    bench::StartCountingAllocations();
    // Text and size repeat together only after 14 steps (2 texts, 7 sizes). With room for 4 runs,
    // a key is long gone when it returns, so each Find misses and each Add replaces a run.
    for (int i = 4; i < 400; ++i) {
        std::string_view next = i % 2 ? "GAME OVER" : "+1,000";
        if (!runs.Find(next, i % 7, 0))
            runs.Add(next, i % 7, 0);
    }
    EXPECT_EQ(bench::StopCountingAllocations(), 0);
}

} // namespace
} // namespace rd
