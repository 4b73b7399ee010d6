/*
 * Continues a stored run, leaves it through the options menu and follows its score from the
 * settings to the lobby label and on to the server. One table covers bests that are absent, lower
 * and higher; each row restarts the game, stores its old bests and only then continues the run, so
 * that leaving has something to compare with.
 */
#include "OnlineFixture.h"
#include "battle/MonsterManager.h"
#include "data/PlayerData.h"

#include <fmt/format.h>
#include <optional>

namespace rd {
namespace {

class LeaveBattleOnlineTest : public OnlineFixture {
protected:
    void SetUp() override
    {
        OnlineFixture::SetUp();
        SettingsStore::SetInt("Language", 1);
        SettingsStore::SetString("NickName", "Tester");
    }
};

// A run continued at stage 51 with 12,750 points, left through MENU, LOBBY, YES: it counts toward
// the bests as a lost run does, the lobby shows and sends the best, and the run cannot be resumed.
TEST_F(LeaveBattleOnlineTest, LeavingThroughTheMenuKeepsTheRunsScoreAndSendsIt)
{
    struct Case {
        const char* name;
        std::optional<int> storedScore;
        std::optional<int> storedStage;
        int bestScore;
        int bestStage;
    };
    const Case cases[] = {
        {"first bests", std::nullopt, std::nullopt, 12750, 51},
        {"lower bests", 9000, 40, 12750, 51},
        {"higher bests stay", 20000, 80, 20000, 80},
    };
    // One run serves all rows, so only the stored bests differ between them.
    SaveData run;
    run.stage = 51;
    run.score = 12750;
    run.coin = 300;
    run.randomCount = 12;
    run.upgrade = {1, 1, 1, 1, 1, 1};
    for (const Case& c : cases) {
        Restart();
        if (c.storedScore)
            SettingsStore::SetInt("BestScore", *c.storedScore);
        if (c.storedStage)
            SettingsStore::SetInt("BestStage", *c.storedStage);
        ContinueStoredRun(run);
        // Confirms that the run was really restored; otherwise the bests below could be right for
        // the wrong reason, as in the row where the old ones stay.
        ASSERT_EQ(MonsterManager::Inst()->stageNumber, 51) << c.name;
        ASSERT_EQ(MonsterManager::Inst()->score, 12750) << c.name;

        Tap("btnOption");
        Seconds(0.5f);
        Tap("btnHome");
        Tap("btnYes");
        EXPECT_FALSE(SettingsStore::HasKey("SaveFile")) << c.name;
        EXPECT_EQ(SettingsStore::GetInt("BestScore"), c.bestScore) << c.name << ": stored at once";
        EXPECT_EQ(SettingsStore::GetInt("BestStage"), c.bestStage) << c.name << ": stored at once";

        std::string sent = fmt::format("<<<<<< Send => account : headless-device , score : {0} >>>>>>", c.bestScore);
        // Waits for the visible lobby and the sent line together: the label needs the first, the
        // server's score the second.
        ASSERT_TRUE(RunUntil([&] { return lobby() && lobby()->isShow() && Debug::Contains(sent); })) << c.name;
        EXPECT_EQ(lobby()->labelBestScore->text(), fmt::format("Best Score : {0}", c.bestScore)) << c.name;
        EXPECT_EQ(PlayerData::Inst()->bestStage, c.bestStage) << c.name;
        EXPECT_EQ(store->Receive(account), c.bestScore) << c.name;
    }
}

} // namespace
} // namespace rd
