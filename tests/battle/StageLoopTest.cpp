/*
 * Plays stages from NEXT to their end and checks spawning, rewards, saving, auto play, the special
 * stages and losing a run. StartBattle takes the stage and, where given, the starting score and
 * coins; NextAndFirstMonster or ClearStage then moves the run on. Tests that only need a later
 * stage set numberOfMonsters to zero and run a frame, which ends the stage without a fight. The
 * two StageRules tests check the hit point and direction formulas alone, with no battle running.
 */
#include "core/SettingsStore.h"
#include "core/Time.h"
#include "support/PlayFixture.h"

#include <gmock/gmock.h>

#include <cmath>
#include <string>

namespace rd {
namespace {

TEST(StageRules, HitPointsOfAStage)
{
    // Hit points are the stage times its number of tens, rounded up: stage 21 gives 21 x 3 = 63,
    // while stage 20 still gives 20 x 2 = 40. Stage 146540 gives 146540 x 14654 = 2147397160, the
    // last that fits; the next would be 2147558355 and is held at the top.
    const std::vector<std::pair<int, float>> table{
        {1, 1},     {9, 9},     {10, 10},   {11, 22},   {12, 24},   {19, 38},    {20, 40},     {21, 63},
        {25, 75},   {30, 90},   {31, 124},  {50, 250},  {51, 306},  {100, 1000}, {101, 1111},  {105, 1155},
        {150, 2250}, {200, 4000}, {1000, 100000},
        // Held at the top of the int range rather than wrapping below zero.
        {146540, 2147397160.0f}, {146541, 2147483647.0f}, {2147483647, 2147483647.0f}};
    for (auto [stage, hp] : table)
        EXPECT_FLOAT_EQ(MonsterManager::MonsterHpOf(stage), hp) << "stage " << stage;
}

TEST(StageRules, ReversedStages)
{
    // Up to stage 100 nothing is reversed. Above it, normal monsters are reversed on odd stages.
    // Boss stages are multiples of ten and so always even, so their tens decide: 110 has 11 and is
    // reversed, 120 has 12 and is not.
    const std::vector<std::tuple<int, bool, bool>> table{
        {99, false, false}, {101, false, true}, {102, false, false}, {103, false, true},
        {100, true, false}, {110, true, true},  {120, true, false},  {130, true, true}};
    for (auto [stage, boss, reversed] : table)
        EXPECT_EQ(MonsterManager::IsReversed(stage, boss), reversed) << "stage " << stage;
}

class StageLoopTest : public PlayFixture {};

TEST_F(StageLoopTest, StageOneWaitsForNextThenSpawnsOnePerGameSecond)
{
    StartBattle();
    EXPECT_EQ(Text(menu().labelStage), "STAGE 1");
    EXPECT_EQ(Text(menu().labelScore), "SCORE : 0");
    EXPECT_EQ(Text(menu().labelEnemyNumber), "[a0fa00]READY[-]");
    Frames(300);
    EXPECT_TRUE(LiveMonsters().empty());
    EXPECT_EQ(stages().monsterCount, 0);

    // The clock ran while waiting, so the first monster comes in the first tick after NEXT.
    PressNext();
    Frames(1);
    ASSERT_EQ(LiveMonsters().size(), 1u);
    EXPECT_FLOAT_EQ(LiveMonsters()[0]->hp, 1);
    EXPECT_EQ(Text(LiveMonsters()[0]->labelHp), "1");
}

TEST_F(StageLoopTest, SpawnsFollowGameTimeAtSpeedsOneAndTwo)
{
    for (int speed : {1, 2}) {
        engine.reset();
        SetUp();
        // An exact binary fraction, so a game second is a whole number of frames.
        platform.frameTime = 0.125f;
        StartBattle(5);
        board().SetGameTime(speed);
        NextAndFirstMonster();
        ASSERT_EQ(stages().monsterCount, 1);
        // Four more monsters come over the next four game seconds, not before.
        int framesPerMonster = 8 / speed;
        // One frame short of four game seconds, 31 or 15 frames, only three more monsters have
        // come. The single frame after that brings the fifth.
        Frames(framesPerMonster * 4 - 1);
        EXPECT_EQ(stages().monsterCount, 4) << "speed " << speed;
        Frames(1);
        EXPECT_EQ(stages().monsterCount, 5) << "speed " << speed;
    }
}

TEST_F(StageLoopTest, OneMonsterAGameSecondAtEveryFrameRate)
{
    for (float frameTime : {1 / 144.0f, 1 / 60.0f, 1 / 20.0f, 1 / 10.0f}) {
        SCOPED_TRACE(std::to_string(frameTime) + " s frames");
        engine.reset();
        SetUp();
        platform.frameTime = frameTime;
        // A stage has as many monsters as its number, unless it is a boss stage. 29 is more than
        // the nine or so expected here, so the count is not cut off by the stage running out.
        StartBattle(29);
        HoldFire();
        board().SetGameTime(3);
        NextAndFirstMonster();
        // Eight game seconds, before the first monster is through.
        int frames = static_cast<int>(std::ceil(8 / (3 * frameTime)));
        Frames(frames);
        float gameSeconds = static_cast<float>(frames) * 3 * frameTime;
        EXPECT_NEAR(static_cast<float>(stages().monsterCount), 1 + std::floor(gameSeconds), 1.0f);
    }
}

TEST_F(StageLoopTest, KillAccountingForNormalMonstersAndTheBoss)
{
    StartBattle(10, 500, 0);
    NextAndFirstMonster();
    auto live = LiveMonsters();
    ASSERT_EQ(live.size(), 1u);
    Monster* boss = live[0];
    EXPECT_TRUE(boss->isBoss);
    // Ten times the 10 hit points of a normal stage 10 monster.
    EXPECT_FLOAT_EQ(boss->hp, 100);
    EXPECT_EQ(Text(boss->labelHp), "100");
    // The boss stands for the whole stage, so the spawn count is at its full 10 with a single
    // monster out.
    EXPECT_EQ(stages().monsterCount, 10);

    // Far below zero on purpose: the reward is still 100, added to the starting score of 500, and
    // the label shows 0 instead of a negative number.
    boss->hp = -50;
    Frames(1);
    EXPECT_EQ(stages().score, 600);
    EXPECT_EQ(player().totalCoin, 100);
    // Counted in this frame, so the stage already moved on: the counter was written at the kill.
    EXPECT_EQ(stages().stageNumber, 11);
    EXPECT_EQ(Text(boss->labelHp), "0");
}

TEST_F(StageLoopTest, ScoreAndCoinsHoldAtTheTopOfTheIntRange)
{
    constexpr int kMax = 2147483647;
    // A run a kill short of the top, a quick start granted the most there is, a boss stage whose
    // reward alone exceeds the range.
    const std::vector<std::pair<int, int>> table{{1, 2147483640}, {1, kMax}, {2147483640, 0}};
    // The start value serves as both score and coins. Stage 2147483640 is a multiple of ten and so
    // a boss stage.
    for (auto [stage, start] : table) {
        engine.reset();
        SetUp();
        StartBattle(stage, start, start);
        HoldFire();
        Monster* m = NextAndFirstMonster();
        EXPECT_GT(m->hp, 0) << "stage " << stage;
        // Exactly zero already counts as a kill.
        m->hp = 0;
        Frames(1);
        EXPECT_EQ(stages().score, kMax) << "stage " << stage;
        EXPECT_EQ(player().totalCoin, kMax) << "stage " << stage;
        EXPECT_EQ(Text(menu().labelScore), "SCORE : 2147483647") << "stage " << stage;
    }
}

TEST_F(StageLoopTest, TheLastStageOfTheIntRangeIsPlayedAgain)
{
    StartBattle(2147483647);
    // With no monsters left the next frame ends the stage. There is no higher int to move on to,
    // so both the running stage and the saved one stay at the top.
    stages().numberOfMonsters = 0;
    Frames(1);
    EXPECT_EQ(stages().stageNumber, 2147483647);
    EXPECT_EQ(player().save.stage, 2147483647);
}

TEST_F(StageLoopTest, AMonsterHitBelowZeroIsCountedOnce)
{
    StartBattle(3);
    Monster* m = NextAndFirstMonster();
    m->hp = 5;
    // The first hit leaves 5 - 7 = -2 and is counted in the frame that follows. The second comes
    // when the monster has already been counted and must add neither score nor coins.
    m->hp -= 7;
    Frames(1);
    m->hp -= 7;
    Frames(1);
    EXPECT_EQ(stages().numberOfMonsters, 2);
    EXPECT_EQ(stages().score, 10);
    EXPECT_EQ(player().totalCoin, 10);
    // The label shows monsters killed, not monsters left: numberOfMonsters went from 3 to 2, so 1
    // of 3.
    EXPECT_EQ(Text(menu().labelEnemyNumber), "[FF6F6F]1[-] / 3");
    EXPECT_EQ(Text(menu().labelScore), "SCORE : 10");
    EXPECT_EQ(Text(menu().labelCoin), "COIN : 10");
}

TEST_F(StageLoopTest, SavesFromStageTenOnWithTheNextStage)
{
    StartBattle(9);
    ClearStage();
    EXPECT_FALSE(SettingsStore::HasKey("SaveFile"));
    // Clearing stage 9 wrote nothing. This clears stage 10, the first that saves, and the save
    // names the stage to be played next.
    ClearStage();
    ASSERT_TRUE(SettingsStore::HasKey("SaveFile"));
    EXPECT_EQ(player().save.stage, 11);
    // The comma is part of the match, so a longer number that begins with 11 would not pass.
    EXPECT_THAT(SettingsStore::GetString("SaveFile"), ::testing::HasSubstr("\"stage\":11,"));
}

TEST_F(StageLoopTest, StageEndAfterAutoAndAfterFifty)
{
    StartBattle(49);
    stages().isAuto = true;
    ClearStage();
    // Under auto play the next stage begins at once, with 0 of 50 killed and no READY.
    EXPECT_EQ(Text(menu().labelEnemyNumber), "[FF6F6F]0[-] / 50");
    ClearStage();
    // Stage 50 cleared: auto play is switched off.
    EXPECT_FALSE(stages().isAuto);
    EXPECT_EQ(Text(menu().labelMode), "NEXT");
    EXPECT_EQ(Text(menu().labelEnemyNumber), "[a0fa00]READY[-]");
    EXPECT_TRUE(menu().imgNextWarning->gameObject()->activeSelf());
    EXPECT_EQ(Text(menu().labelStage), "STAGE 51");
}

TEST_F(StageLoopTest, SpecialStageCycle)
{
    // Forcing the count to zero makes each tick end the stage at once.
    auto clearTo = [&](int stage) {
        while (stages().stageNumber < stage) {
            stages().numberOfMonsters = 0;
            Frames(1);
        }
    };
    StartBattle(104);
    // From 105 on, each stage ending in 5 forbids one skill, 1 to 6 in turn, and 165 starts again
    // at 1. The stage after a special one, such as 106, forbids nothing.
    const std::vector<std::pair<int, int>> cycle{{105, 1}, {106, 0}, {115, 2}, {125, 3}, {135, 4},
                                                 {145, 5}, {155, 6}, {165, 1}, {175, 2}};
    for (auto [stage, never] : cycle) {
        clearTo(stage);
        EXPECT_EQ(stages().neverEffect, never) << "stage " << stage;
        EXPECT_EQ(menu().labelSpecialStage->gameObject()->activeSelf(), never != 0);
        if (never != 0) {
            EXPECT_EQ(Text(menu().labelSpecialStage), UIGameMenu::SpecialStageText(never)) << "stage " << stage;
        }
    }
}

TEST_F(StageLoopTest, RunsStartedOnLateStagesJoinTheCycle)
{
    StartBattle(125);
    EXPECT_EQ(stages().neverEffect, 3);
    // 125 x 13, by the rule checked in HitPointsOfAStage.
    EXPECT_FLOAT_EQ(stages().monsterHp, 1625);
    // Monsters of a stage that forbids a skill wear that class's colour.
    EXPECT_EQ(NextAndFirstMonster()->spriteMonster->color, board().unitColor[2]);

    engine.reset();
    SetUp();
    StartBattle(117);
    EXPECT_EQ(stages().neverEffect, 0);
    while (stages().stageNumber < 125) {
        stages().numberOfMonsters = 0;
        Frames(1);
    }
    // A run that starts on special stage 125 takes that stage's place in the cycle, 3. One that
    // starts on the plain stage 117 begins the cycle at 1 with the first special stage it reaches,
    // which is the same 125.
    EXPECT_EQ(stages().neverEffect, 1);
}

TEST_F(StageLoopTest, ReversedMonstersStartAtTheEndPoint)
{
    for (auto [stage, reversed] : std::vector<std::pair<int, bool>>{{101, true}, {102, false}, {110, true}, {120, false}}) {
        engine.reset();
        SetUp();
        StartBattle(stage);
        Monster* m = NextAndFirstMonster();
        Vector3 expected = (reversed ? stages().endPoint : stages().startPoint)->position();
        EXPECT_EQ(m->isReverse, reversed) << "stage " << stage;
        EXPECT_NEAR(Vector3::Distance(m->gameObject()->position(), expected), 0, 0.1f) << "stage " << stage;
        // The path index starts at the other end as well: 3 for a reversed monster, 0 for one
        // going forward.
        EXPECT_EQ(m->posCount, reversed ? 3 : 0);
    }
}

TEST_F(StageLoopTest, AMonsterAtTheEndOfThePathEndsTheRunAndContinueRestartsTheStage)
{
    StartBattle(12, 300, 50);
    HoldFire();
    // A save is planted so that its removal at the end of the run can be seen.
    SettingsStore::SetString("SaveFile", "{}");
    PressNext();
    // Allows up to 7200 frames for a monster to walk the whole path.
    ASSERT_TRUE(RunUntil([&] { return menu().isEnd; }, 60 * 120));
    EXPECT_TRUE(menu().gameEnd->activeSelf());
    EXPECT_EQ(Text(menu().labelScoreEnd), "SCORE : 300");
    EXPECT_FALSE(SettingsStore::HasKey("SaveFile"));
    EXPECT_TRUE(LiveMonsters().empty());
    // Losing sets the stage back to its full 12 monsters and clears the field, so continuing
    // replays stage 12 from its beginning.
    EXPECT_EQ(stages().numberOfMonsters, 12);
    EXPECT_TRUE(stages().isNext);

    stages().SetContinueGame();
    EXPECT_FALSE(menu().isEnd);
    EXPECT_FALSE(menu().gameEnd->activeSelf());
    EXPECT_FALSE(menu().boxContinue->enabled());
    EXPECT_EQ(Text(menu().labelEnemyNumber), "[a0fa00]READY[-]");
    EXPECT_EQ(stages().monsterCount, 0);
    // Clearing stage 12 would save in an ordinary run, since saving starts with stage 10. The
    // stage still moves on to 13 here, but no save may appear.
    ClearStage();
    EXPECT_EQ(stages().stageNumber, 13);
    EXPECT_FALSE(SettingsStore::HasKey("SaveFile")) << "a continued run is never saved";
}

} // namespace
} // namespace rd
