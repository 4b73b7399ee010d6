#include "core/SettingsStore.h"
#include "support/PlayFixture.h"

namespace rd {
namespace {

// A new run from stage 1: wait for NEXT, clear twelve stages by lowering hit points, then let a
// monster walk to the end of the path.
class BattleFlowTest : public PlayFixture {};

TEST_F(BattleFlowTest, ClearsTwelveStagesThenLosesTheRun)
{
    StartBattle();
    // The stage loop's free first summon.
    EXPECT_EQ(board().randomCount, 1);
    EXPECT_EQ(board().posList.size(), 24u);
    EXPECT_EQ(Text(menu().labelBuy), "10");

    int expectedScore = 0;
    int expectedCoins = 0;
    for (int stage = 1; stage <= 12; ++stage) {
        ASSERT_EQ(stages().stageNumber, stage);
        EXPECT_EQ(Text(menu().labelStage), "STAGE " + std::to_string(stage));
        ClearStage();
        // s monsters at 10 each, or one boss worth 10 s: a stage pays 10 s either way.
        int paid = 10 * stage;
        expectedScore += paid;
        expectedCoins += paid;
        EXPECT_EQ(stages().score, expectedScore) << "after stage " << stage;
        EXPECT_EQ(player().totalCoin, expectedCoins) << "after stage " << stage;
        EXPECT_EQ(Text(menu().labelScore), "SCORE : " + std::to_string(expectedScore));
        EXPECT_EQ(Text(menu().labelCoin), "COIN : " + std::to_string(expectedCoins));
        EXPECT_EQ(Text(menu().labelEnemyNumber), "[a0fa00]READY[-]");
    }
    EXPECT_EQ(stages().stageNumber, 13);
    EXPECT_EQ(player().save.stage, 13);
    EXPECT_EQ(stages().bossList.size(), 1u);
    EXPECT_EQ(stages().monsters.size(), 12u) << "the pool grows to the largest stage";

    PressNext();
    ASSERT_TRUE(RunUntil([&] { return menu().isEnd; }, 60 * 120));
    EXPECT_FALSE(SettingsStore::HasKey("SaveFile"));
    // The free unit fights: it may kill some of stage 13 before one of them gets through.
    EXPECT_GE(stages().score, expectedScore);
    EXPECT_EQ(player().bestScore, stages().score);
    EXPECT_EQ(player().bestStage, 13);
    EXPECT_EQ(SettingsStore::GetInt("BestScore"), stages().score);
}

} // namespace
} // namespace rd
