/*
 * Plays battles through the real screens, from the start scene through the lobby and the loading
 * screen, using taps, key presses and passing time. The tests read the results from the screens,
 * the battle singletons, the settings store and the sounds and music recorded by the platform.
 * They cover the stage and upgrade buttons, the review question, the back key, music, leaving and
 * continuing a run, and the pause while options or help are open. IntoBattle has to come before
 * menu() is used, because the battle screen exists only during a battle.
 */
#include "battle/BattleClock.h"
#include "battle/BattleEvents.h"
#include "battle/Monster.h"
#include "battle/MonsterManager.h"
#include "board/GameInfo.h"
#include "core/SettingsStore.h"
#include "data/PlayerData.h"
#include "screens/UIGameMenu.h"
#include "screens/UIGameStart.h"
#include "screens/UILoading.h"
#include "screens/UIMessage.h"
#include "screens/UIOption.h"
#include "services/AdsManager.h"
#include "support/FlowFixture.h"

#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace rd {
namespace {

class BattleScreenTest : public FlowFixture {
protected:
    void SetUp() override
    {
        FlowFixture::SetUp();
        // Stored before the launch: the checks below compare English texts, and a first start
        // would otherwise stop to ask for language and name.
        SettingsStore::SetInt("Language", 1);
        SettingsStore::SetString("NickName", "Tester");
    }
    // From the start scene into a battle at stage 1, through the screens.
    void IntoBattle()
    {
        Launch();
        // The wait ends after 600 frames, so a launch that gets stuck fails the test instead of
        // hanging it. screens() is tested first because it can still be null early in the launch.
        for (int i = 0; i < 600 && !(screens() && screens()->GetUI<UIGameStart>()); ++i)
            Frames(1);
        Frames(1);
        Tap("btnStart");
        for (int i = 0; i < 600 && screens()->GetUI<UIGameStart>()->isShow(); ++i)
            Frames(1);
        // A failed ASSERT leaves just this helper; the calling test goes on after it.
        ASSERT_TRUE(screens()->isExist<UIGameMenu>());
    }
    // Looked up on each call, since the battle screen is gone after the way back to the lobby.
    UIGameMenu* menu() { return screens()->GetUI<UIGameMenu>(); }
    // How often a sound was played so far.
    long Plays(const std::string& name) const
    {
        // Sounds are matched by file name without extension, so \"click\" finds click.wav in
        // whatever folder it lies.
        return std::count_if(platform.playedSounds.begin(), platform.playedSounds.end(),
                             [&](const auto& play) { return play.file.stem() == name; });
    }
    // The music looping now, "" for none.
    std::string Music() const { return platform.music ? platform.music->file.stem().string() : ""; }
    // Press and release get a frame each, so that a following Back() is a new key press and not
    // the same one still held.
    void Back()
    {
        platform.PressBack();
        Frames(1);
        platform.ReleaseBack();
        Frames(1);
    }
    // Ends the run the way a monster at the end of the path does.
    void LoseRun()
    {
        // The fixed score is what the best-score checks look for later, in the store and on the
        // lobby's label.
        MonsterManager::Inst()->score = 120;
        menu()->ShowGameEnd();
        Frames(1);
    }
};

TEST_F(BattleScreenTest, NextStartsTheStageAndHoldingItSwitchesAutoOn)
{
    IntoBattle();
    MonsterManager* stages = MonsterManager::Inst();
    EXPECT_EQ(menu()->labelEnemyNumber->text(), "[a0fa00]READY[-]");
    Tap("btnNext");
    EXPECT_FALSE(stages->isNext);
    EXPECT_FALSE(stages->isAuto);
    EXPECT_EQ(menu()->labelEnemyNumber->text(), "[FF6F6F]0[-] / 1");
    EXPECT_FALSE(menu()->imgNextWarning->gameObject()->activeSelf());

    // Held for two seconds: the switch triggers after 0.75 s and again after 1.5 s.
    Button* next = FindButton("btnNext");
    // The position is taken once, so press and release hit the same point even though the caption
    // changes in between.
    Vector2 at = ScreenPointOf(next->gameObject());
    platform.PressPointer(at);
    Frames(1);
    EXPECT_EQ(menu()->labelMode->text(), "NEXT");
    // 0.8 s passes the first trigger at 0.75 s. The further 1.2 s brings the hold to 2.0 s, past
    // the second one at 1.5 s, which must leave auto on.
    Seconds(0.8f);
    EXPECT_TRUE(stages->isAuto);
    EXPECT_EQ(menu()->labelMode->text(), "AUTO");
    Seconds(1.2f);
    platform.ReleasePointer(at);
    Frames(1);
    EXPECT_TRUE(stages->isAuto) << "auto stays on after the release";
    // A short tap switches it off again.
    Tap(next);
    EXPECT_FALSE(stages->isAuto);
}

TEST_F(BattleScreenTest, UpgradesSpeedAndSummonThroughTheButtons)
{
    IntoBattle();
    PlayerData* player = PlayerData::Inst();
    GameInfo* board = GameInfo::Inst();
    player->totalCoin = 500;
    // The coins were set behind the screen's back, so the label and the covers over the buttons
    // are refreshed by hand.
    menu()->SetCoin();
    EXPECT_FALSE(menu()->objBtnBlock[2]->activeSelf());
    // A step costs 100 times the level squared. From 500 coins, level 1 takes 100 and leaves 400;
    // level 2 takes 400 and leaves 0. The third tap, at level 3, would need 900.
    Tap("btnUpgrade2");
    EXPECT_EQ(board->upgrade[2], 2);
    EXPECT_EQ(Plays("upgrade"), 1);
    EXPECT_EQ(player->totalCoin, 400);
    EXPECT_EQ(menu()->labelUpgrade[2]->text(), "X2");
    EXPECT_EQ(menu()->labelUpgradeCost[2]->text(), "400");
    Tap("btnUpgrade2");
    EXPECT_EQ(player->totalCoin, 0);
    EXPECT_TRUE(menu()->objBtnBlock[0]->activeSelf()) << "100 is now more than the coins";
    Tap("btnUpgrade2");
    EXPECT_EQ(board->upgrade[2], 3) << "no coins, no upgrade";
    EXPECT_EQ(Plays("upgrade"), 2) << "and no upgrade's sound";

    Tap("btnSpeed");
    // Gives the row of speed choices time to open before one of them is tapped.
    Seconds(0.3f);
    Tap("3");
    EXPECT_FLOAT_EQ(board->gameTime, 3);
    EXPECT_EQ(menu()->labelSpeed->text(), "SPEED\n[000000]X3[-]");

    // Exactly the price of this summon: the coins fall to 0 and the next one costs 20.
    player->totalCoin = 10;
    int before = board->randomCount;
    Tap("btnRandom");
    EXPECT_EQ(board->randomCount, before + 1);
    EXPECT_EQ(menu()->labelBuy->text(), "20");
    EXPECT_EQ(menu()->labelCoin->text(), "COIN : 0");

    // Buttons are numbered from 1 and the stored types from 0, so button 3 selects type 2.
    Tap("btnAttackType3");
    EXPECT_EQ(board->attackType, 2);
}

TEST_F(BattleScreenTest, TheChosenAttackTypeIsLitAndEveryChoiceClicks)
{
    IntoBattle();
    auto lit = [this] {
        std::vector<bool> on;
        for (const auto& face : menu()->spriteAttackType)
            on.push_back(face->color == menu()->colorAttackTypeOn);
        return on;
    };
    // If both colours were equal, lit() would report all three faces as on and the checks below
    // would mean nothing.
    ASSERT_FALSE(menu()->colorAttackTypeOn == menu()->colorAttackTypeOff);
    EXPECT_EQ(lit(), (std::vector<bool>{true, false, false})) << "a battle starts with the nearest monster";
    // Choosing the lit one again keeps it lit and still clicks.
    for (int type : {2, 1, 1, 0}) {
        // Cleared before each tap, so that exactly one sound must come from this tap alone, also
        // when the type does not change.
        platform.playedSounds.clear();
        Tap("btnAttackType" + std::to_string(type + 1));
        EXPECT_EQ(GameInfo::Inst()->attackType, type);
        std::vector<bool> expected(3, false);
        expected[static_cast<std::size_t>(type)] = true;
        EXPECT_EQ(lit(), expected) << type;
        ASSERT_EQ(platform.playedSounds.size(), 1u) << type;
        EXPECT_EQ(platform.playedSounds[0].file.filename(), "click.wav");
        EXPECT_FLOAT_EQ(platform.playedSounds[0].volume, 0.25f);
    }
}

TEST_F(BattleScreenTest, AContinuedRunCoversTheUpgradesItsCoinsCannotPay)
{
    // Next levels cost 100, 400, 900, 1600, 2500 and 2500.
    const std::array<std::int32_t, 6> levels{1, 2, 3, 4, 5, 5};
    ContinueStoredRun(20, 1900, 1000, levels);
    ASSERT_EQ(PlayerData::Inst()->totalCoin, 1000);
    // With 1000 coins the steps at 100, 400 and 900 are open; 1600 and the two at 2500 are
    // covered.
    const bool covered[] = {false, false, false, true, true, true};
    for (std::size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(menu()->objBtnBlock[k]->activeSelf(), covered[k]) << "upgrade " << k;
        EXPECT_EQ(menu()->labelUpgrade[k]->text(), fmt::format("X{0}", levels[k])) << "upgrade " << k;
    }
}

TEST_F(BattleScreenTest, RunEndsAskForAReviewEveryThirdTimeUntilAgreed)
{
    IntoBattle();
    // First end: the question; no stores 1.
    LoseRun();
    UIMessage* box = UIMessage::Inst();
    ASSERT_TRUE(box->isShow());
    EXPECT_EQ(box->labelText->text(), "Please write a review\n[ffcc00]★ ★ ★ ★ ★[-]");
    Tap(box->btnNo.Get());
    Frames(1);
    EXPECT_EQ(SettingsStore::GetInt("Review"), 1);
    EXPECT_EQ(PlayerData::Inst()->bestScore, 120);
    EXPECT_EQ(SettingsStore::GetInt("BestScore"), 120) << "a new best is kept at once";

    // The stored count after each further end, and whether the question is up. It counts 2 and 3
    // silently and asks again at 4, three ends after the first question.
    const std::vector<std::pair<int, bool>> ends{{2, false}, {3, false}, {4, true}};
    for (auto [stored, asked] : ends) {
        // The end flag is taken back by hand, so one battle can end several times without a new
        // launch.
        menu()->isEnd = false;
        LoseRun();
        EXPECT_EQ(SettingsStore::GetInt("Review"), stored);
        EXPECT_EQ(box->isShow(), asked) << stored;
    }
    Tap(box->btnYes.Get());
    Frames(1);
    // Yes replaces the count of 4 by 101. The next end still counts on, to 102, but asks nothing.
    EXPECT_EQ(SettingsStore::GetInt("Review"), 101);
    ASSERT_FALSE(platform.openedUrls.empty());
    menu()->isEnd = false;
    LoseRun();
    EXPECT_EQ(SettingsStore::GetInt("Review"), 102);
    EXPECT_FALSE(box->isShow());
}

TEST_F(BattleScreenTest, BackKeyInBattleOpensTheOptionsWithTheWayHomeAndLeavingDeletesTheRun)
{
    IntoBattle();
    // 101 is the value stored after agreeing to a review, so the run's end further down puts no
    // question over the end panel.
    SettingsStore::SetInt("Review", 101);
    UIOption* options = screens()->GetUI<UIOption>();
    Back();
    EXPECT_TRUE(options->openScreen);
    EXPECT_TRUE(options->objHome->activeSelf());
    Back();
    EXPECT_FALSE(options->openScreen);
    EXPECT_FALSE(options->objHome->activeSelf());

    // The end panel swallows the back key.
    LoseRun();
    Back();
    EXPECT_FALSE(options->openScreen);
    // The end state is undone by hand, so the back key reaches the options again for the second
    // half of the test.
    menu()->isEnd = false;
    menu()->gameEnd->SetActive(false);

    // Some stored run has to exist, or the check that leaving deletes it would pass without any
    // deletion.
    SettingsStore::SetString("SaveFile", "{}");
    Back();
    // Lets the options slide in before the button on them is tapped.
    Seconds(0.3f);
    Tap("btnYes");
    EXPECT_FALSE(SettingsStore::HasKey("SaveFile"));
    // Long enough for the loading screen to run through and the lobby scene to take over.
    Seconds(3);
    EXPECT_EQ(SceneManager::ActiveSceneName(), StartScene::lobby);
    EXPECT_TRUE(screens()->GetUI<UIGameStart>()->isShow());
    EXPECT_FALSE(screens()->isExist<UIGameMenu>());
    EXPECT_FALSE(BattleClock::Paused()) << "the run left through the options is not held";
}

// The lobby has its loop and the battle its own; a lost run stops it for the sting.
TEST_F(BattleScreenTest, TheLobbyAndTheBattleLoopTheirOwnMusic)
{
    Launch();
    // Waits for the music itself and not for a screen, since the loop is what this test is about.
    for (int i = 0; i < 600 && Music().empty(); ++i)
        Frames(1);
    EXPECT_EQ(Music(), "lobby");
    Frames(1);
    Tap("btnStart");
    for (int i = 0; i < 600 && screens()->GetUI<UIGameStart>()->isShow(); ++i)
        Frames(1);
    EXPECT_EQ(Music(), "battle");
    SettingsStore::SetInt("Review", 101);
    // The loss goes out as an event here, not through LoseRun(), so the listeners for the end
    // screen, the music and the sting are all reached by one call.
    BattleEvents::Announce(&BattleListener::OnRunLost);
    Frames(1);
    EXPECT_TRUE(menu()->isEnd);
    EXPECT_EQ(Music(), "");
    EXPECT_EQ(Plays("gameover"), 1);
    Tap("btnLobby");
    Seconds(3);
    EXPECT_EQ(SceneManager::ActiveSceneName(), StartScene::lobby);
    EXPECT_EQ(Music(), "lobby");
}

TEST_F(BattleScreenTest, ContinueOnceThenBackToTheLobbyFromTheEndPanel)
{
    IntoBattle();
    SettingsStore::SetInt("Review", 101);
    LoseRun();
    Tap("btnContinue");
    EXPECT_FALSE(menu()->isEnd);
    EXPECT_FALSE(menu()->boxContinue->enabled());
    // From the continue on, the run is marked as not to be saved.
    EXPECT_TRUE(MonsterManager::Inst()->dontSave);

    LoseRun();
    // The button is tapped again although its box was switched off by the first continue; the run
    // must stay ended.
    Tap("btnContinue");
    EXPECT_TRUE(menu()->isEnd) << "the continue works once per run";
    Tap("btnLobby");
    Seconds(3);
    EXPECT_EQ(SceneManager::ActiveSceneName(), StartScene::lobby);
    EXPECT_FALSE(screens()->isExist<UIGameMenu>());
    EXPECT_EQ(screens()->GetUI<UIGameStart>()->labelBestScore->text(), "Best Score : 120");
}

// A scene change behind the loading screen hears no back key, either way: the battle screen that
// is coming or going would put its leave-confirmation up, and the lobby its quit question.
TEST_F(BattleScreenTest, TheBackKeyIsSwallowedWhileTheLoadingScreenShows)
{
    SettingsStore::SetInt("Review", 101);
    Launch();
    for (int i = 0; i < 600 && !(screens() && screens()->GetUI<UIGameStart>()); ++i)
        Frames(1);
    Frames(1);
    // The three screens are looked up once and used on both ways, as they stay in place while the
    // battle screen comes and goes.
    UILoading* loading = screens()->GetUI<UILoading>();
    UIOption* options = screens()->GetUI<UIOption>();
    UIMessage* box = UIMessage::Inst();
    auto backWhileLoading = [&](const char* way) {
        SCOPED_TRACE(way);
        ASSERT_TRUE(loading->isShow());
        // Back() takes two frames, well within the loading time, and the three seconds after it
        // let the scene change finish. A key press kept for later would then show up as an open
        // panel or question.
        Back();
        Seconds(3);
        EXPECT_FALSE(loading->isShow());
        EXPECT_FALSE(options->openScreen);
        EXPECT_FALSE(options->objHome->activeSelf());
        EXPECT_FALSE(box->isShow());
    };

    Tap("btnStart");
    backWhileLoading("into the battle");
    ASSERT_TRUE(screens()->isExist<UIGameMenu>());
    EXPECT_TRUE(menu()->isShow());

    LoseRun();
    Tap("btnLobby");
    backWhileLoading("back to the lobby");
    EXPECT_EQ(SceneManager::ActiveSceneName(), StartScene::lobby);
    EXPECT_TRUE(screens()->GetUI<UIGameStart>()->isShow());
}

// What time moves in a battle, as a line: the monster, the stage loop, the ad timer.
std::string BattleMoments(const Monster& m)
{
    Vector3 at = m.gameObject()->position();
    const MonsterManager& stages = *MonsterManager::Inst();
    // Nine significant digits tell two different floats apart, so equal strings mean that none of
    // these values moved even slightly.
    return fmt::format("at {:.9g} {:.9g} hp {:.9g} made {} clock {:.9g} ad {:.9g}", at.x, at.z, m.hp,
                       stages.monsterCount, stages.monsterTime, AdsManager::Inst()->adTime);
}

TEST_F(BattleScreenTest, TheOptionsAndTheHelpHoldTheBattleAndClosingResumesAtTheChosenSpeed)
{
    // One way to pause a battle and undo it, together with the speed chosen beforehand, which has
    // to be back in force after closing.
    struct Way {
        const char* name;
        int speed;
        std::function<void()> open;
        std::function<void()> close;
    };
    const Way ways[] = {
        {"MENU, then CLOSE", 1, [this] { Tap("btnOption"); }, [this] { Tap("btnClose"); }},
        {"back key twice", 2, [this] { Back(); }, [this] { Back(); }},
        {"help from the panel, its CLOSE, then the back key", 3,
         [this] {
             Tap("btnOption");
             Seconds(0.3f);
             Tap("btnHelp");
         },
         [this] {
             // The help panel's own CLOSE, not the panel's under it.
             for (const auto& child : screens()->GetUI<UIOption>()->panelHelpMenu->gameObject()->children())
                 if (child->name == "btnClose")
                     Tap(child->GetComponent<Button>());
             EXPECT_FALSE(screens()->GetUI<UIOption>()->panelHelpMenu->isForward());
             EXPECT_TRUE(BattleClock::Paused()) << "the panel the help came from is still out";
             Back();
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // The framework has already called SetUp once and will call TearDown after the last round,
        // so each round tears down first and then builds its own battle.
        TearDown();
        SetUp();
        IntoBattle();
        if (way.speed != 1) {
            Tap("btnSpeed");
            Seconds(0.3f);
            Tap(std::to_string(way.speed));
        }
        // Set before the stage starts, so the monster that spawns has far too much health to die
        // while it is measured.
        MonsterManager::Inst()->monsterHp = 1e9f;
        Tap("btnNext");
        for (int i = 0; i < 600 && !GameObject::FindWithTag("Monster"); ++i)
            Frames(1);
        ASSERT_NE(GameObject::FindWithTag("Monster"), nullptr);
        Monster* m = GameObject::FindWithTag("Monster")->GetComponent<Monster>();
        UIOption* options = screens()->GetUI<UIOption>();

        way.open();
        ASSERT_TRUE(BattleClock::Paused());
        // The state is written down as soon as the battle is held and must read the same two
        // seconds later.
        std::string held = BattleMoments(*m);
        Seconds(2);
        EXPECT_EQ(BattleMoments(*m), held) << "no step, no spawn, no shot, no stage or ad clock";
        EXPECT_EQ(options->tweenOption->factor(), 1.0f) << "the panel slid in meanwhile";
        EXPECT_EQ(options->tweenOption->gameObject()->localPosition, Vector3::Zero());

        way.close();
        EXPECT_FALSE(BattleClock::Paused());
        EXPECT_FALSE(options->openScreen);
        EXPECT_FLOAT_EQ(GameInfo::Inst()->gameTime, static_cast<float>(way.speed));
        Vector3 from = m->gameObject()->position();
        Seconds(0.25f);
        // Distance is speed times time at the chosen pace: at speed 3, a quarter second moves the
        // monster 3 * 0.25 = 0.75 times its moveSpeed. The tolerance allows for whole frames.
        EXPECT_NEAR(Vector3::Distance(from, m->gameObject()->position()), m->moveSpeed * way.speed * 0.25f, 0.02f);
    }
}

TEST_F(BattleScreenTest, TheOptionsAndTheHelpInTheLobbyHoldNoClock)
{
    Launch();
    for (int i = 0; i < 600 && !(screens() && screens()->GetUI<UIGameStart>()); ++i)
        Frames(1);
    Frames(1);
    Tap("btnOption");
    Seconds(0.3f);
    Tap("btnHelp");
    ASSERT_TRUE(screens()->GetUI<UIOption>()->panelHelpMenu->gameObject()->activeSelf());
    float adTime = AdsManager::Inst()->adTime;
    Seconds(1);
    EXPECT_FALSE(BattleClock::Paused());
    // One second of frames must add one second to the ad timer, with the help panel open the whole
    // time.
    EXPECT_NEAR(AdsManager::Inst()->adTime - adTime, 1.0f, 0.02f);
}

} // namespace
} // namespace rd
