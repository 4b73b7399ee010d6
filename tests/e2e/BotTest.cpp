/*
 * Lets the bot play through the real screens and checks the marks it leaves on the board, the menu
 * and the settings. One persistent object carries the finger that touches the platform, the pilot
 * that works the menus and the bot that fights; pilot and bot share that finger. A test launches
 * the game, runs frames until a stage is reached or the battle is lost, and then reads the game's
 * singletons. These are fetched after the wait, once a battle exists.
 */
#include "app/Bot.h"
#include "app/Finger.h"
#include "app/MenuPilot.h"
#include "battle/Monster.h"
#include "battle/Unit.h"
#include "board/UnitMove.h"
#include "core/SettingsStore.h"
#include "screens/UIGameMenu.h"
#include "services/Global.h"
#include "support/FlowFixture.h"

#include <algorithm>
#include <numeric>

namespace rd {
namespace {

// The bot from the start scene on, with nothing but touches into the headless backend.
class BotTest : public FlowFixture {
protected:
    void SetUp() override
    {
        FlowFixture::SetUp();
        GameObject* players = GameObject::Create("Players");
        // Without this the object, and the bot with it, would be destroyed when the start scene
        // gives way to the next one.
        Object::DontDestroyOnLoad(players);
        finger = players->AddComponent<Finger>();
        finger->platform = &platform;
        pilot = players->AddComponent<MenuPilot>();
        pilot->finger = finger;
        bot = players->AddComponent<Bot>();
        bot->finger = finger;
        bot->speed = 3;
        bot->onStageCleared = [this](int stage) { cleared.push_back(stage); };
    }

    template <class F>
    bool RunUntil(F condition, int maxFrames)
    {
        // The condition is tested before each frame, so one that already holds costs no frame. The
        // final call also catches a condition met by the last frame allowed.
        for (int i = 0; i < maxFrames && !condition(); ++i)
            engine->Frame();
        return condition();
    }

    // Stages() is null until there is a battle, so the wait can begin in the start scene.
    bool StageBegun(int stage) { return bot->Stages() && bot->Stages()->stageNumber >= stage; }

    // Levels and classes of the units on the board.
    std::vector<const UnitInfo*> Units()
    {
        std::vector<const UnitInfo*> out;
        // A slot counts if it is in use and its unit still exists. The unit must carry a UnitMove
        // with its info set, as both are followed without a check.
        for (const auto& column : GameInfo::Inst()->unitPos)
            for (ClassPos* slot : column)
                if (GameObject* unit = slot->isUse ? slot->unit.Get() : nullptr)
                    out.push_back(unit->GetComponent<UnitMove>()->_myUnitInfo->unitInfo);
        return out;
    }
    int HighestLevel()
    {
        // Stays 0 on an empty board, below the lowest real level.
        int level = 0;
        for (const UnitInfo* info : Units())
            level = std::max(level, info->Level());
        return level;
    }
    bool Fields(int colourClass)
    {
        auto units = Units();
        return std::any_of(units.begin(), units.end(), [&](const UnitInfo* info) { return info->ColorClass() == colourClass; });
    }

    Finger* finger = nullptr;
    MenuPilot* pilot = nullptr;
    Bot* bot = nullptr;
    std::vector<int> cleared;
};

TEST_F(BotTest, PlaysABattleByTouchesAndReturnsToTheLobbyWhenItIsLost)
{
    Launch();
    ASSERT_TRUE(RunUntil([&] { return StageBegun(16); }, 60 * 60 * 20));
    GameInfo& board = *GameInfo::Inst();
    MonsterManager& stages = *MonsterManager::Inst();
    EXPECT_EQ(Global::Inst()->language, 1) << "English was tapped";
    EXPECT_EQ(board.gameTime, 3.0f) << "the speed menu's X3";
    EXPECT_EQ(UIManager::Inst()->GetUI<UIGameMenu>()->labelSpeed->text(), "SPEED\n[000000]X3[-]");
    EXPECT_TRUE(stages.isAuto) << "NEXT held down";
    // Summons went through the summon button, whose handler writes this line.
    EXPECT_GT(board.randomCount, 5);
    EXPECT_TRUE(Debug::Contains(">> Random <<"));
    EXPECT_GE(HighestLevel(), 2) << "equal units were dropped onto each other";
    EXPECT_TRUE(std::any_of(board.upgrade.begin(), board.upgrade.end(), [](int level) { return level > 1; }));
    for (std::size_t k = 0; k < board.upgrade.size(); ++k) {
        // Levels start at 1, so a higher one was bought. Indices count from 0 and colour classes
        // from 1: upgrade[0] belongs to class 1.
        if (board.upgrade[k] > 1) {
            EXPECT_TRUE(Fields(static_cast<int>(k) + 1)) << "upgrade " << k << " bought for a class it does not field";
        }
    }
    // A stage the loop ends at the end of a frame is reported in the next.
    Frames(1);
    // With stage 16 under way, the reports must be exactly 1 to 15, in order, without gaps or
    // repeats.
    std::vector<int> upTo15(15);
    std::iota(upTo15.begin(), upTo15.end(), 1);
    EXPECT_EQ(cleared, upTo15);

    // Monsters that nothing can kill end the run.
    ASSERT_TRUE(RunUntil(
        [&] {
            // Runs before each frame, so monsters that enter later get the same hit points before
            // the units can wear them down. Empty places in the list are skipped.
            for (auto& m : stages.monsters)
                if (Monster* monster = m ? m->GetComponent<Monster>() : nullptr)
                    monster->hp = monster->maxHp = 1e9f;
            return bot->Result().ended;
        },
        60 * 120));
    // A copy, taken before the battle screen is left.
    Bot::Outcome lost = bot->Result();
    EXPECT_EQ(lost.stage, 16);
    EXPECT_EQ(lost.score, stages.score);
    ASSERT_TRUE(RunUntil([&] { return pilot->InLobby(); }, 60 * 30));
    EXPECT_FALSE(screens()->isExist<UIGameMenu>()) << "LOBBY was tapped";
    EXPECT_EQ(SettingsStore::GetInt("Review"), 1) << "the review question was declined";
    EXPECT_EQ(bot->Result().stage, 16) << "the lost battle is still what the bot reports";
}

TEST_F(BotTest, MergesByChoosingInTheChooseAndUseMode)
{
    // Stored before Launch, so the game starts with this mode already chosen.
    SettingsStore::SetInt("DragType", 1);
    Launch();
    ASSERT_TRUE(RunUntil([&] { return StageBegun(8); }, 60 * 60 * 10));
    EXPECT_EQ(Global::Inst()->dragType, 1);
    EXPECT_GE(HighestLevel(), 2);
}

} // namespace
} // namespace rd
