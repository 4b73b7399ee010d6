/*
 * Checks how a battle's board is built and filled: the camera size, the 25 slot records, the save
 * entries, summoning and its price. The fixture tests start a battle and then compare the slot
 * records, the free list and the save entries with each other, because one summon changes them
 * all.
 */
#include "board/SlotPos.h"
#include "board/UnitMove.h"
#include "core/GameObject.h"
#include "support/PlayFixture.h"

namespace rd {
namespace {

TEST(GameInfoRules, CameraSizeFromTheScreensAspect)
{
    const std::vector<std::pair<float, float>> table{
        {16.0f / 9.0f, 7.5f}, {1.5f, 7.5f}, {1.8f, 8.5f}, {37.0f / 18.0f, 8.5f}, {13.0f / 6.0f, 9.0f}};
    for (auto [ratio, size] : table)
        EXPECT_FLOAT_EQ(GameInfo::CameraSizeFor(ratio), size) << ratio;
}

class GameInfoTest : public PlayFixture {};

TEST_F(GameInfoTest, SetUpBuildsTheSlotsInColumnOrderWithTransposedSaveEntries)
{
    // 1560 / 720 is 13 / 6, the last ratio of the table above, hence the camera size 9.
    platform.screenSize = {720, 1560};
    StartBattle();
    GameInfo& b = board();
    EXPECT_FLOAT_EQ(b.gameTime, 1);
    EXPECT_FLOAT_EQ(b.cam->orthographicSize, 9);
    ASSERT_EQ(b.saveList.size(), 25u);
    for (int w = 0; w < 5; ++w)
        for (int h = 0; h < 5; ++h) {
            ClassPos* record = b.saveList[static_cast<std::size_t>(5 * w + h)];
            EXPECT_EQ(record, b.unitPos[w][h]);
            EXPECT_EQ(record->indexWidth, w);
            EXPECT_EQ(record->indexHeight, h);
            // Column 1 lies at 1.12 - 2.5 = -1.38, and row 2 at 2.24 - 2.24 = 0.
            EXPECT_FLOAT_EQ(record->x, static_cast<float>(w) * 1.12f - 2.5f);
            EXPECT_FLOAT_EQ(record->y, static_cast<float>(h) * 1.12f - 2.24f);
        }
    // SaveEntry swaps the indices: (3, 1) leads to 5 x 1 + 3 = 8, the record of column 1, row 3.
    // On the diagonal, as with (2, 2), both orders meet.
    EXPECT_EQ(b.SaveEntry(3, 1), b.saveList[8]);
    EXPECT_EQ(b.SaveEntry(3, 1), b.unitPos[1][3]);
    EXPECT_EQ(b.SaveEntry(2, 2), b.unitPos[2][2]);

    // Every slot object leads to its own record, on the ray-cast layer.
    std::vector<SlotPos*> slots;
    b.unitStore->GetComponentsInChildren(slots);
    ASSERT_EQ(slots.size(), 25u);
    for (SlotPos* slot : slots) {
        EXPECT_EQ(slot->gameObject()->tag, "Slot");
        EXPECT_NEAR(slot->gameObject()->localPosition.x, slot->classPos->x, 1e-6);
        // A record's y is the slot object's z, since the board lies flat.
        EXPECT_NEAR(slot->gameObject()->localPosition.z, slot->classPos->y, 1e-6);
    }
}

TEST_F(GameInfoTest, FirstSummonIsFreeAndKeepsTheInvariants)
{
    StartBattle();
    GameInfo& b = board();
    ASSERT_EQ(b.posList.size(), 24u);
    ClassPos* used = nullptr;
    for (auto& column : b.unitPos)
        for (ClassPos* record : column)
            if (record->isUse)
                used = record;
    ASSERT_NE(used, nullptr);
    EXPECT_EQ(std::count(b.posList.begin(), b.posList.end(), used), 0);
    GameObject* unit = used->unit.Get();
    ASSERT_NE(unit, nullptr);
    EXPECT_TRUE(unit->activeSelf());
    EXPECT_FLOAT_EQ(unit->localPosition.y, 1.5f);
    EXPECT_FLOAT_EQ(unit->localPosition.x, used->x);
    int id = std::stoi(unit->name);
    EXPECT_EQ(id / 10000, 1);
    // Off the diagonal this is another record than the used one, so the save marks must be read
    // through SaveEntry.
    ClassPos* entry = b.SaveEntry(used->indexWidth, used->indexHeight);
    EXPECT_TRUE(entry->save_use);
    EXPECT_EQ(entry->save_unitID, id);
    EXPECT_EQ(unit->GetComponent<UnitMove>()->number, 0);
    EXPECT_EQ(b.unitCount, 1);
}

TEST_F(GameInfoTest, SummonPriceRisesAndABrokeOrFullBoardChangesNothing)
{
    StartBattle(1, 0, 25);
    GameInfo& b = board();
    // With randomCount at 2 a summon costs 20, so 25 coins leave 5, too few for the next one.
    b.randomCount = 2;
    b.OnRandomSelect();
    EXPECT_EQ(player().totalCoin, 5);
    EXPECT_EQ(b.randomCount, 3);
    b.OnRandomSelect();
    EXPECT_EQ(player().totalCoin, 5);
    EXPECT_EQ(b.randomCount, 3);
    EXPECT_EQ(b.posList.size(), 23u);

    player().totalCoin = 1000000;
    // Ends because each paid summon takes a slot off the free list.
    while (!b.posList.empty())
        b.OnRandomSelect();
    int count = b.randomCount;
    b.OnRandomSelect();
    EXPECT_EQ(b.randomCount, count);
}

TEST_F(GameInfoTest, SetPosIgnoresADestroyedUnit)
{
    StartBattle();
    ClassPos record;
    record.x = 3;
    GameObject* kept = GameObject::Create("kept");
    record.SetPos(kept);
    EXPECT_EQ(record.unit.Get(), kept);
    EXPECT_FLOAT_EQ(kept->localPosition.x, 3);
    // Held in a Ref, which can tell that its object is gone; a plain pointer would dangle after
    // the frame below.
    Ref<GameObject> gone(GameObject::Create("gone"));
    Object::Destroy(gone.Get());
    Frames(1);
    record.SetPos(gone);
    record.SetPos(nullptr);
    EXPECT_EQ(record.unit.Get(), kept);
    EXPECT_FLOAT_EQ(board().SetGameTime(2), 2.0f);
}

} // namespace
} // namespace rd
