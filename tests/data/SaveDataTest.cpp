/*
 * Pins the text form of a saved run, the checks made on reading it, and what continuing from it
 * does to the board. The plain tests turn a SaveData record into JSON and back, whole or with a
 * single kind of damage. The fixture tests go through the settings key SaveFile: a refused text is
 * logged, copied to a numbered file and removed, while an accepted one fills the player, from
 * which the play scene rebuilds the board. Two builders supply the records, the second breaking
 * the rule of one unit per slot.
 */
#include "core/SettingsStore.h"
#include "data/SaveData.h"
#include "data/SaveGame.h"
#include "support/PlayFixture.h"

#include <fstream>
#include <functional>

namespace rd {
namespace {

// The record the board writes for a fresh board with one level-2 unit (id 20013) on slot [3, 1]:
// its save marks sit on entry 8, the record of slot [1, 3].
SaveData OneUnitOnSlotThreeOne()
{
    SaveData d;
    for (int n = 0; n < 25; ++n) {
        // The height runs fastest: entry 8 gives w = 8 / 5 = 1 and h = 8 % 5 = 3.
        int w = n / 5, h = n % 5;
        d.isUse.push_back(n == 8);
        d.unitID.push_back(n == 8 ? 20013 : 0);
        // Float arithmetic in this order decides the stored digits: for w = 3 the result prints as
        // 0.86000013. Computing in double would change the pinned text.
        d.x.push_back(static_cast<float>(w) * 1.12f - 2.5f);
        d.y.push_back(static_cast<float>(h) * 1.12f - 2.24f);
        d.indexWidth.push_back(w);
        d.indexHeight.push_back(h);
    }
    d.stage = 11;
    d.score = 550;
    d.coin = 120;
    d.randomCount = 7;
    d.upgrade = {1, 2, 1, 1, 3, 1};
    return d;
}

// The same with a second unit (10011) whose entry 0 also names slot [3, 1].
SaveData TwoUnitsOnSlotThreeOne()
{
    SaveData d = OneUnitOnSlotThreeOne();
    d.isUse[0] = true;
    d.unitID[0] = 10011;
    // Entry 8 already carries the pair 1, 3. Repeating it here in place of 0, 0 makes two used
    // entries claim one slot.
    d.indexWidth[0] = 1;
    d.indexHeight[0] = 3;
    return d;
}

TEST(SaveData, StoredTextIsPinned)
{
    // The comparison is byte for byte, so key order, the lack of spaces and the way floats are
    // printed (0, not 0.0) all belong to the format.
    const std::string golden =
        R"({"isUse":[false,false,false,false,false,false,false,false,true,false,false,false,false,false,false,)"
        R"(false,false,false,false,false,false,false,false,false,false],)"
        R"("unitID":[0,0,0,0,0,0,0,0,20013,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0],)"
        R"("x":[-2.5,-2.5,-2.5,-2.5,-2.5,-1.38,-1.38,-1.38,-1.38,-1.38,-0.26,-0.26,-0.26,-0.26,-0.26,)"
        R"(0.86000013,0.86000013,0.86000013,0.86000013,0.86000013,1.98,1.98,1.98,1.98,1.98],)"
        R"("y":[-2.24,-1.12,0,1.1200001,2.24,-2.24,-1.12,0,1.1200001,2.24,-2.24,-1.12,0,1.1200001,2.24,)"
        R"(-2.24,-1.12,0,1.1200001,2.24,-2.24,-1.12,0,1.1200001,2.24],)"
        R"("indexWidth":[0,0,0,0,0,1,1,1,1,1,2,2,2,2,2,3,3,3,3,3,4,4,4,4,4],)"
        R"("indexHeight":[0,1,2,3,4,0,1,2,3,4,0,1,2,3,4,0,1,2,3,4,0,1,2,3,4],)"
        R"("stage":11,"score":550,"coin":120,"randomCount":7,"upgrade":[1,2,1,1,3,1]})";
    EXPECT_EQ(OneUnitOnSlotThreeOne().ToJson(), golden);
}

TEST(SaveData, ReadsBackWhatItWrote)
{
    SaveData d = OneUnitOnSlotThreeOne();
    std::string reason;
    auto back = SaveData::FromJson(d.ToJson(), reason);
    ASSERT_TRUE(back) << reason;
    // Comparing the two texts covers all stored fields at once.
    EXPECT_EQ(back->ToJson(), d.ToJson());
    // Unknown keys, such as an empty saveList, are ignored.
    std::string withList = d.ToJson();
    // Position 1 is just behind the opening brace, and the trailing comma joins the new key to the
    // first existing one.
    withList.insert(1, R"("saveList":[],)");
    EXPECT_TRUE(SaveData::FromJson(withList, reason)) << reason;
}

TEST(SaveData, DamagedTextsAreRefusedWithAReason)
{
    std::string good = OneUnitOnSlotThreeOne().ToJson();
    // Works on a copy, so damages do not add up, and changes the first match. The searched text
    // must occur in the record: otherwise find yields npos and std::string::replace throws.
    auto replace = [&](std::string from, std::string to) {
        std::string s = good;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    // The short list loses one zero from unitID, leaving 24 entries beside lists of 25. The width
    // 7 lies outside the board's range of 0 to 4. Apart from the first two rows, the texts stay
    // valid JSON, so it is the reader's own checks that must refuse them.
    const std::vector<std::pair<std::string, std::string>> table{
        {"not json", "{\"isUse\":"},
        {"array", "[1,2,3]"},
        {"short list", replace("20013,0,", "20013,")},
        {"missing key", replace("\"score\":550,", "")},
        {"wrong type", replace("\"coin\":120", "\"coin\":\"120\"")},
        {"seven upgrades", replace("[1,2,1,1,3,1]", "[1,2,1,1,3,1,1]")},
        {"five upgrades", replace("[1,2,1,1,3,1]", "[1,2,1,1,3]")},
        {"off the board", replace("\"indexWidth\":[0,", "\"indexWidth\":[7,")},
        {"stage zero", replace("\"stage\":11", "\"stage\":0")},
    };
    for (const auto& [name, text] : table) {
        std::string reason;
        EXPECT_FALSE(SaveData::FromJson(text, reason)) << name;
        EXPECT_FALSE(reason.empty()) << name;
    }
}

TEST(SaveData, RecordsTheWriterNeverMakesAreRefused)
{
    // These records have the right keys, types and list lengths, so they pass as JSON and can be
    // refused for their values alone.
    const std::vector<std::pair<std::string, std::function<void(SaveData&)>>> table{
        {"two units on slot [3, 1]", [](SaveData& d) { d = TwoUnitsOnSlotThreeOne(); }},
        {"negative coins", [](SaveData& d) { d.coin = -1; }},
        {"negative score", [](SaveData& d) { d.score = -10; }},
        {"negative summon count", [](SaveData& d) { d.randomCount = -3; }},
        {"a level past the last payable step", [](SaveData& d) { d.upgrade[4] = 4636; }},
        {"the largest level", [](SaveData& d) { d.upgrade[0] = 2147483647; }},
    };
    for (const auto& [name, damage] : table) {
        SaveData d = OneUnitOnSlotThreeOne();
        damage(d);
        std::string reason;
        EXPECT_FALSE(SaveData::FromJson(d.ToJson(), reason)) << name;
        EXPECT_FALSE(reason.empty()) << name;
    }
    // The top of what a run reaches is kept.
    SaveData top = OneUnitOnSlotThreeOne();
    // Going from level 4634 to 4635 costs 100 * 4634 * 4634 = 2147395600, which a 32-bit coin
    // count can still hold. The next step would cost 2148322500, so no run gets past 4635.
    top.upgrade[4] = 4635;
    top.coin = top.score = 2147483647;
    std::string reason;
    EXPECT_TRUE(SaveData::FromJson(top.ToJson(), reason)) << reason;
}

class SaveGameTest : public PlayFixture {};

TEST_F(SaveGameTest, ARefusedRunIsLoggedKeptAsideAndForgotten)
{
    std::string text = OneUnitOnSlotThreeOne().ToJson();
    // The text stays well formed and its lists complete; the id is the one thing wrong. Finding
    // that out takes the catalogue, which Continue reaches through the player.
    text.replace(text.find("20013"), 5, "20019");
    SettingsStore::SetString("SaveFile", text);
    EXPECT_FALSE(SaveGame::Continue(player()));
    EXPECT_FALSE(SettingsStore::HasKey("SaveFile"));
    EXPECT_EQ(platform.ReadDataFile("savefile.json.damaged-1"), text);
    EXPECT_TRUE(Debug::Contains("Saved run refused (unit 20019 is not in the catalogue); kept a copy as "
                                "savefile.json.damaged-1 and starting a new run",
                                Debug::Level::Error));

    // A later refused run gets a copy of its own; the first stays as it was.
    SettingsStore::SetString("SaveFile", "{not json");
    EXPECT_FALSE(SaveGame::Continue(player()));
    EXPECT_EQ(platform.ReadDataFile("savefile.json.damaged-1"), text);
    EXPECT_EQ(platform.ReadDataFile("savefile.json.damaged-2"), "{not json");
}

TEST_F(SaveGameTest, ClearingStageTenStoresTheBoardAndAContinueRebuildsIt)
{
    // A score of 450 is what stages 1 to 9 pay: 10 * (1 + 2 + ... + 9). Clearing stage 10 adds
    // 100, which gives the 550 expected after continuing.
    StartBattle(10, 450, 0);
    // Put a second unit on slot [3, 1], off the diagonal, the way a summon would.
    board().randomCount = 6;
    // Sixty coins are enough for a summon at a count of 6. The summon raises the count to 7, the
    // number the rebuilt board must show.
    player().totalCoin = 60;
    board().OnRandomSelect();
    struct Placed {
        int w, h;
        std::string name;
    };
    // Indices and names are copied because the slots and units go away with the engine below.
    std::vector<Placed> placed;
    for (auto& column : board().unitPos)
        for (ClassPos* slot : column)
            if (slot->isUse)
                placed.push_back({slot->indexWidth, slot->indexHeight, slot->unit->name});
    ASSERT_EQ(placed.size(), 2u);
    board().upgrade = {2, 1, 3, 1, 1, 4};
    ClearStage();
    ASSERT_TRUE(SettingsStore::HasKey("SaveFile"));
    // Read now, while the player of the first engine still exists.
    int coinsAtSave = player().save.coin;

    // A new launch on the same store continues from stage 11.
    engine.reset();
    SetUp();
    ASSERT_TRUE(SaveGame::Continue(player()));
    EXPECT_EQ(player().stageNumber, 11);
    EXPECT_EQ(player().startScore, 550);
    EXPECT_EQ(player().startCoin, coinsAtSave);
    // Continue fills the player's fields but opens no screen. The menu and the play scene are
    // loaded by hand, and one frame lets the scene build the board from those fields.
    UIManager::Inst()->LoadUI(UITYPE::UIGameMenu, true);
    SceneManager::LoadScene(PlayScene::name);
    Frames(1);
    EXPECT_EQ(stages().stageNumber, 11);
    EXPECT_EQ(stages().score, 550);
    EXPECT_EQ(board().randomCount, 7);
    EXPECT_EQ(board().upgrade, (std::array<std::int32_t, 6>{2, 1, 3, 1, 1, 4}));
    // Lists the free slots: 25 less the two that are taken.
    EXPECT_EQ(board().posList.size(), 23u);
    for (auto& [w, h, name] : placed) {
        // Off the diagonal, swapping width and height while saving or loading would put the unit
        // on another slot, and this lookup would miss it.
        ClassPos* slot = board().unitPos[w][h];
        ASSERT_TRUE(slot->isUse);
        EXPECT_EQ(slot->unit->name, name);
        // A unit's object is named after its catalogue id, so the name can be turned back into the
        // number the save entry holds.
        EXPECT_EQ(board().SaveEntry(slot->indexWidth, slot->indexHeight)->save_unitID, std::stoi(name));
    }
    // Level 3 at index 2 shows as X3. Level 4 at index 5 makes the next step cost 100 * 4 * 4 =
    // 1600.
    EXPECT_EQ(Text(menu().labelUpgrade[2]), "X3");
    EXPECT_EQ(Text(menu().labelUpgradeCost[5]), "1600");
}

TEST_F(SaveGameTest, LoadingNeverPutsTwoUnitsOnOneSlot)
{
    // A record that did not come through the reader.
    SaveData d = TwoUnitsOnSlotThreeOne();
    player().save = d;
    SettingsStore::SetString("SaveFile", d.ToJson());
    // Stage, score and coins repeat those in the record.
    StartBattle(11, 550, 120);
    ClassPos& slot = *board().unitPos[3][1];
    ASSERT_TRUE(slot.isUse);
    // Entry 0 comes before entry 8 and takes the slot, so the 20013 of entry 8 finds it occupied
    // and is dropped.
    EXPECT_EQ(slot.unit->name, "10011");
    EXPECT_EQ(board().SaveEntry(3, 1)->save_unitID, 10011);
    EXPECT_EQ(board().posList.size(), 24u);
    EXPECT_EQ(board().unitCount, 1) << "the second unit was never made";
}

} // namespace
} // namespace rd
