#include "platform/web/TextTable.h"

#include <gtest/gtest.h>

#include <string>

namespace rd {
namespace {

// Whatever it kept or dropped, a text is never found in a slot that holds another text.
void ExpectNoneWrong(const TextTable& table, int count, const std::string& prefix)
{
    for (int i = 0; i < count; ++i) {
        const int slot = table.Find(prefix + std::to_string(i), 16);
        if (slot >= 0) {
            EXPECT_EQ(table.extent(slot).w, static_cast<float>(i)) << i;
        }
    }
}

TEST(TextTableTest, FindsATextOnlyAtTheSizeItWasKeptAt)
{
    TextTable table;
    const int kept = table.Keep("점수 120", 16, {71, 19});
    table.Keep("점수 120", 24, {106, 28});
    table.Keep("", 16, {0, 19});
    EXPECT_EQ(table.Find("점수 120", 16), kept);
    EXPECT_EQ(table.Keep("점수 120", 16, {1, 1}), kept) << "kept once";
    const struct {
        const char* text;
        float size;
        float w; // -1: not kept
    } cases[] = {
        {"점수 120", 16, 71}, {"점수 120", 24, 106}, {"", 16, 0},
        {"점수 12", 16, -1},  {"점수 1200", 16, -1}, {"점수 120", 16.5f, -1}, {"", 24, -1},
    };
    for (const auto& c : cases) {
        const int slot = table.Find(c.text, c.size);
        if (c.w < 0) {
            EXPECT_EQ(slot, -1) << c.text << " at " << c.size;
        } else {
            ASSERT_GE(slot, 0) << c.text << " at " << c.size;
            EXPECT_EQ(table.extent(slot).w, c.w) << c.text;
        }
    }
    EXPECT_EQ(table.extent(table.Find("", 16)).h, 19);
}

TEST(TextTableTest, StartsOverWhenItsSlotsOrItsTextStoreAreFull)
{
    const int many = static_cast<int>(TextTable::kEntries) + 100;
    TextTable slots;
    for (int i = 0; i < many; ++i)
        slots.Keep("label " + std::to_string(i), 16, {static_cast<float>(i), 19});
    EXPECT_LE(slots.size(), TextTable::kEntries);
    EXPECT_GE(slots.Find("label " + std::to_string(many - 1), 16), 0);
    ExpectNoneWrong(slots, many, "label ");

    // Long texts fill the bytes long before the slots.
    const std::string longText(1000, 'x');
    TextTable store;
    for (int i = 0; i < 100; ++i)
        store.Keep(longText + std::to_string(i), 16, {static_cast<float>(i), 19});
    EXPECT_LT(store.size(), 40u);
    EXPECT_GE(store.Find(longText + "99", 16), 0);
    ExpectNoneWrong(store, 100, longText);

    // A text larger than the whole store is never kept, and drops nothing.
    const std::string huge(TextTable::kTextBytes + 1, 'y');
    EXPECT_EQ(store.Keep(huge, 16, {1, 1}), -1);
    EXPECT_EQ(store.Find(huge, 16), -1);
    EXPECT_GE(store.Find(longText + "99", 16), 0);
}

TEST(TextTableTest, DropsWhatWasKeptUnderOtherFonts)
{
    TextTable table;
    table.Keep("READY", 16, {52, 19});
    table.Follow(0);
    EXPECT_GE(table.Find("READY", 16), 0);
    table.Follow(1);
    EXPECT_EQ(table.Find("READY", 16), -1);
    table.Keep("READY", 16, {55, 19});
    table.Follow(1);
    EXPECT_EQ(table.extent(table.Find("READY", 16)).w, 55);
}

} // namespace
} // namespace rd
