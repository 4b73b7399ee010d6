/*
 * Checks when two units may merge and what a merge does to the board. The first test feeds pairs
 * to MergeResult and CanMerge; the second carries out one Merge and follows its traces through the
 * free list posList, the save records, the reserved damage, the sound and the new unit's first
 * frame; the third shows that a refused Merge returns null, logs a line and leaves the board state
 * it checks alone. Merge takes the moving unit with its slot, then the target unit with its slot,
 * and the result stands on the second slot.
 */
#include "board/UnitCombination.h"
#include "BattleFixture.h"

namespace rd {
namespace {

class UnitCombinationTest : public BattleFixture {
protected:
    ClassPos& Slot(int w, int h) { return *board().unitPos[static_cast<std::size_t>(w)][static_cast<std::size_t>(h)]; }
};

TEST_F(UnitCombinationTest, TheMergeRule)
{
    StartEmptyBattle();
    // {id of a, id of b, id they merge into (0 = none)}
    const std::vector<std::tuple<int, int, int>> table{
        {10011, 10011, 20011}, {20014, 20014, 30014}, {50013, 50013, 60013}, {50016, 50016, 60016},
        {60011, 60011, 0},     {10011, 10012, 0},     {10011, 20011, 0},
    };
    // Seven rows share five columns, so w wraps and the sixth row reuses column 0; the units of a
    // row are destroyed and a frame is run before the next row is placed.
    int w = 0;
    for (auto [idA, idB, into] : table) {
        GameObject* a = PlaceUnitObject(Catalogue(idA), w, 0);
        GameObject* b = PlaceUnitObject(Catalogue(idB), w, 1);
        ++w;
        if (w == 5)
            w = 0;
        const UnitInfo* result = UnitCombination::MergeResult(a, b);
        EXPECT_EQ(result ? result->unitID : 0, into) << idA << " + " << idB;
        EXPECT_EQ(UnitCombination::CanMerge(a, b), into != 0);
        EXPECT_FALSE(UnitCombination::CanMerge(a, a)) << "a unit never merges with itself";
        for (GameObject* o : {a, b}) {
            Object::Destroy(o);
        }
        Frames(1);
    }
    // Equal ids whose next level is not in the catalogue.
    const UnitInfo& odd = Entry(20019);
    GameObject* a = PlaceUnitObject(odd, 0, 0);
    GameObject* b = PlaceUnitObject(odd, 0, 1);
    EXPECT_FALSE(UnitCombination::CanMerge(a, b));
    EXPECT_FALSE(UnitCombination::CanMerge(a, nullptr));
}

TEST_F(UnitCombinationTest, AMergeLeavesOneUnitOfTheNextLevelOnTheTargetSlot)
{
    platform.frameTime = 0.1f;
    StartEmptyBattle();
    board().attackType = 2;
    // Marked values, so that the checks below can show a merge costs no coins and leaves
    // randomCount alone.
    player().totalCoin = 77;
    board().randomCount = 4;
    Monster* monster = AddMonster({-3.66f, 0, 0}, 1000);
    // Off the diagonal, so each slot's marks live on another record.
    ClassPos& o = Slot(1, 3);
    ClassPos& s = Slot(3, 1);
    GameObject* m = PlaceUnitObject(Catalogue(10012), 1, 3);
    GameObject* t = PlaceUnitObject(Catalogue(10012), 3, 1);
    Frames(1);
    ASSERT_FLOAT_EQ(monster->addedDamage, 4) << "both reserved 2";
    int numberBefore = board().unitCount;
    std::size_t freeBefore = board().posList.size();
    // A Ref turns false once its object is gone, which the raw pointers m and t cannot show.
    Ref<GameObject> mRef(m), tRef(t);
    platform.playedSounds.clear();

    GameObject* merged = UnitCombination::Merge(m, o, t, s);
    ASSERT_NE(merged, nullptr);
    // No frame has run since the merge, so the new unit has not reserved yet and 4 - 2 - 2 = 0 is
    // seen on its own.
    EXPECT_FLOAT_EQ(monster->addedDamage, 0) << "each gave back its attack x U";
    EXPECT_EQ(merged->name, "20012");
    EXPECT_TRUE(merged->activeSelf());
    EXPECT_EQ(merged->parent(), board().unitStore.Get());
    EXPECT_EQ(merged->position(), (Vector3{s.x, 1.5f, s.y}));
    auto* move = merged->GetComponent<UnitMove>();
    EXPECT_EQ(move->number, numberBefore);
    EXPECT_EQ(board().unitCount, numberBefore + 1);
    EXPECT_EQ(move->_myUnitInfo->unitInfo, &Catalogue(20012));
    EXPECT_EQ(s.unit.Get(), merged);
    EXPECT_TRUE(s.isUse);
    EXPECT_FALSE(o.isUse);
    EXPECT_EQ(board().posList.size(), freeBefore + 1);
    EXPECT_EQ(board().posList.back(), &o);
    EXPECT_EQ(std::count(board().posList.begin(), board().posList.end(), &s), 0);
    EXPECT_TRUE(board().SaveEntry(3, 1)->save_use);
    EXPECT_EQ(board().SaveEntry(3, 1)->save_unitID, 20012);
    // Records run along the width first: 3 + 1 x 5 = 8, while the swapped slot [1, 3] would be 16.
    EXPECT_EQ(board().saveList[8]->save_unitID, 20012) << "slot [3, 1] keeps its marks on entry 8";
    EXPECT_FALSE(board().SaveEntry(1, 3)->save_use);
    EXPECT_EQ(board().SaveEntry(1, 3)->save_unitID, 0);
    EXPECT_EQ(player().totalCoin, 77);
    EXPECT_EQ(board().randomCount, 4);
    ASSERT_EQ(platform.playedSounds.size(), 1u);
    EXPECT_EQ(platform.playedSounds[0].file.filename(), "comb.wav");
    EXPECT_FLOAT_EQ(platform.playedSounds[0].volume, 2.0f);

    // The old units go at the end of the frame; the new one fights with a fresh state.
    Frames(1);
    EXPECT_FALSE(mRef);
    EXPECT_FALSE(tRef);
    Unit* unit = move->_myUnitInfo.Get();
    EXPECT_EQ(unit->target.Get(), monster->gameObject());
    // 20012 is outside the speed class and its pool of two means speed 1, so at upgrade 1 it
    // reserves its bare attack.
    EXPECT_FLOAT_EQ(monster->addedDamage, static_cast<float>(Catalogue(20012).unitAttack));
    EXPECT_EQ(unit->bullets.size(), 2u);
    EXPECT_EQ(unit->bulletCount, 1) << "it fired the moment it had a target";
}

TEST_F(UnitCombinationTest, ARefusedMergeLeavesTheBoardAsItWas)
{
    StartEmptyBattle();
    GameObject* a = PlaceUnitObject(Catalogue(10011), 0, 0);
    GameObject* b = PlaceUnitObject(Catalogue(10012), 0, 1);
    GameObject* c = PlaceUnitObject(Catalogue(10011), 0, 2);
    std::vector<ClassPos*> freeBefore = board().posList;
    int count = board().unitCount;
    struct Case {
        GameObject* m;
        ClassPos* o;
        GameObject* t;
        ClassPos* s;
        const char* why;
    };
    // a and c have equal ids and could merge, so the last three rows are refused for their slots
    // alone.
    const std::vector<Case> table{
        {a, &Slot(0, 0), b, &Slot(0, 1), "different ids"},
        {a, &Slot(0, 0), c, &Slot(0, 0), "one slot for both"},
        {a, &Slot(0, 1), c, &Slot(0, 2), "m is not on o"},
        {a, &Slot(0, 0), c, &Slot(4, 4), "t is not on s"},
    };
    for (const Case& k : table) {
        // Cleared for each row, so a line found afterwards comes from this refusal.
        Debug::Clear();
        EXPECT_EQ(UnitCombination::Merge(k.m, *k.o, k.t, *k.s), nullptr) << k.why;
        EXPECT_FALSE(Debug::Lines().empty()) << k.why;
    }
    Frames(1);
    EXPECT_EQ(board().posList, freeBefore);
    EXPECT_EQ(board().unitCount, count);
    for (GameObject* unit : {a, b, c})
        EXPECT_FALSE(unit->IsDestroying());
    EXPECT_TRUE(Slot(0, 0).isUse);
    EXPECT_EQ(board().SaveEntry(0, 0)->save_unitID, 10011);
}

} // namespace
} // namespace rd
