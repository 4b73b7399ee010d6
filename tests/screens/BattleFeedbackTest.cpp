/*
 * Checks what a battle shows the player on top of the play field: hit numbers, coin pops, banners
 * and the sting of a lost run. The tests hit or kill monsters, clear stages or announce an event,
 * run some frames, and then read the feedback object's pools and banners directly. Several checks
 * come in pairs, one for the thing appearing and one for it going away later. The pool test also
 * counts allocations and engine objects.
 */
#include "CountingAllocator.h"
#include "battle/BattleEvents.h"
#include "core/Resources.h"
#include "data/PlayerSettings.h"
#include "screens/BattleFeedback.h"
#include "support/PlayFixture.h"
#include "ui/ButtonFinder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace rd {
namespace {

class BattleFeedbackTest : public PlayFixture {
protected:
    BattleFeedback& feedback() { return *Engine::FindObjectOfType<BattleFeedback>(); }

    // A beat whose object is null counts as not shown, so pools can be read before their objects
    // exist.
    static bool Shown(const BattleFeedback::Beat& beat) { return beat.object && beat.object->activeSelf(); }

    // The live floaters' texts, in pool order.
    template <class Pool>
    static std::vector<std::string> LiveTexts(const Pool& pool)
    {
        std::vector<std::string> out;
        for (const auto& floater : pool)
            if (Shown(floater.beat))
                out.push_back(floater.label->text());
        return out;
    }

    // Where a monster and a screen object appear, as fractions of the screen.
    static Vector2 OnScreen(const Monster& m)
    {
        // The monster is projected by the play camera and the screen object by the UI camera.
        // Dividing by each camera's own screen size gives fractions that can be compared with each
        // other.
        const Camera* play = GameObject::Find("PlayCamera")->GetComponent<Camera>();
        Vector2 p = play->WorldToScreenPoint(m.gameObject()->position());
        return {p.x / play->screenSize().x, p.y / play->screenSize().y};
    }
    static Vector2 OnScreen(const GameObject& o)
    {
        Vector2 p = ButtonFinder::ScreenPointOf(o);
        Vector2 size = UIManager::Inst()->cam->screenSize();
        return {p.x / size.x, p.y / size.y};
    }
};

TEST_F(BattleFeedbackTest, HitsFloatUpFromTheirMonsterAndHitsAtOnceOnOneMonsterShowTheirSum)
{
    StartBattle(3);
    HoldFire();
    PressNext();
    ASSERT_TRUE(RunUntil([&] { return LiveMonsters().size() == 2; }));
    Monster& a = *LiveMonsters()[0];
    Monster& b = *LiveMonsters()[1];
    a.Hit(4);
    // 4 + 6.4 = 10.4, which the label shows as \"10\"; the second monster keeps its own \"2\".
    a.Hit(6.4f);
    b.Hit(2);
    Frames(1);
    EXPECT_EQ(LiveTexts(feedback().hitNumbers), (std::vector<std::string>{"10", "2"}));

    const GameObject& number = *feedback().hitNumbers[0].beat.object;
    // The start is taken before more frames run, because the same object is measured again after
    // it has moved. Screen y grows downwards here, so a rising number has a smaller y.
    Vector2 monster = OnScreen(a), start = OnScreen(number);
    EXPECT_NEAR(start.x, monster.x, 0.05f);
    EXPECT_NEAR(start.y, monster.y, 0.05f);
    Frames(20);
    EXPECT_LT(OnScreen(number).y, start.y - 0.01f) << "the number rises";
    EXPECT_LT(feedback().hitNumbers[0].label->alpha, 1.0f) << "and fades";

    // Once the first number has gone, a later hit starts a fresh one.
    Frames(60);
    EXPECT_TRUE(LiveTexts(feedback().hitNumbers).empty());
    a.Hit(5);
    Frames(1);
    EXPECT_EQ(LiveTexts(feedback().hitNumbers), (std::vector<std::string>{"5"}));
}

TEST_F(BattleFeedbackTest, AFullPoolReusesItsOldestNumbersAndAllocatesNothing)
{
    StartBattle(1);
    // More monsters than the pool has numbers, each hit once in one frame.
    std::vector<Monster*> crowd;
    // Twice the pool's size, 48 monsters for 24 numbers, so the second half of a round has to take
    // numbers from the first half.
    for (std::size_t k = 0; k < 2 * BattleFeedback::hitCap; ++k)
        crowd.push_back(Resources::Instantiate(stages().enemyItem, stages().monsterStore.Get())->GetComponent<Monster>());
    auto hitAll = [&](float base) {
        for (std::size_t k = 0; k < crowd.size(); ++k)
            crowd[k]->Hit(base + static_cast<float>(k));
    };
    // This uncounted round brings the pool into use first. Its texts run from 1000 to 1047, one
    // digit longer than those of the counted round, so the labels have already held longer
    // strings.
    hitAll(1000);
    Frames(60);
    // Taken after the first round, so objects made for that round are part of the baseline.
    const std::size_t objects = engine->objects().size();

    bench::StartCountingAllocations();
    hitAll(100);
    Frames(1);
    // Counting stops before the checks, since LiveTexts builds vectors and strings of its own.
    long long allocations = bench::StopCountingAllocations();
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(engine->objects().size(), objects);
    std::vector<std::string> live = LiveTexts(feedback().hitNumbers);
    ASSERT_EQ(live.size(), BattleFeedback::hitCap);
    // The newest hits hold the numbers: 100 + 24 .. 100 + 47.
    EXPECT_EQ(std::count(live.begin(), live.end(), "147"), 1);
    EXPECT_EQ(std::count(live.begin(), live.end(), "123"), 0);
}

TEST_F(BattleFeedbackTest, AKillPopsItsCoinsAndAClearedStageABossAndASpecialStageAreAnnounced)
{
    StartBattle(9);
    HoldFire();
    ClearStage();
    EXPECT_TRUE(Shown(feedback().stageClear));
    // The pops of a frame's kills show in the next.
    Frames(1);
    EXPECT_EQ(LiveTexts(feedback().killPops), (std::vector<std::string>{"+10"}));
    Frames(120);
    EXPECT_FALSE(Shown(feedback().stageClear)) << "the banner goes after a moment";

    Monster* boss = NextAndFirstMonster();
    ASSERT_TRUE(boss->isBoss);
    EXPECT_TRUE(Shown(feedback().bossWarning));
    boss->hp = 0;
    // Two frames: the monster dies in one, and its pop shows in the next.
    Frames(2);
    EXPECT_EQ(LiveTexts(feedback().killPops), (std::vector<std::string>{"+100"}));

    // Stage 11 is no special stage; a run continued at 105 stands on one at once.
    EXPECT_FALSE(Shown(feedback().specialNotice));
    // The old engine goes before SetUp builds a new one, so the second battle starts without the
    // first one's objects.
    engine.reset();
    SetUp();
    StartBattle(105);
    EXPECT_TRUE(Shown(feedback().specialNotice));
    EXPECT_EQ(feedback().labelSpecialNotice->text(), UIGameMenu::SpecialStageText(1));
}

TEST_F(BattleFeedbackTest, AutoPlaySwitchedOffByTheAdBreakIsSaidInThePlayersLanguage)
{
    // Stage, auto play on, language, what the banner says (nothing when it stays hidden).
    const std::tuple<int, bool, int, const char*> cases[] = {
        {50, true, 1, "Tap NEXT to go on"},
        {70, true, 0, "NEXT를 눌러 계속하세요"},
        {50, false, 1, nullptr},
        {55, true, 1, nullptr},
        {49, true, 1, nullptr},
    };
    for (auto [stage, autoPlay, language, text] : cases) {
        SCOPED_TRACE(testing::Message() << "stage " << stage << " auto " << autoPlay);
        engine.reset();
        SetUp();
        // The language is set before the battle starts, so the screens are already built with it.
        PlayerSettings::Current().language = language;
        StartBattle(stage);
        HoldFire();
        Frames(1);
        // The switch is set directly just before the stage is cleared, so the case does not depend
        // on what starting the stage did to it.
        stages().isAuto = autoPlay;
        ClearStage();
        Frames(1);
        const BattleFeedback::Beat& banner = feedback().autoStopped;
        ASSERT_EQ(Shown(banner), text != nullptr);
        if (!text)
            continue;
        // The texts are collected from the banner's children and one match is enough, so other
        // labels on the banner do not matter.
        std::vector<Label*> labels;
        banner.object->GetComponentsInChildren(labels, false);
        std::vector<std::string> texts;
        for (Label* l : labels)
            texts.push_back(l->text());
        EXPECT_THAT(texts, ::testing::Contains(text));
        Frames(60 * 4);
        EXPECT_FALSE(Shown(banner)) << "the banner goes after a moment";
    }
}

TEST_F(BattleFeedbackTest, ALostRunStingsAsTheEndPanelOpensWithoutDelayingIt)
{
    StartBattle(1);
    GameObject& panel = *menu().gameEnd;
    BattleEvents::Announce(&BattleListener::OnRunLost);
    // No frame has run since the announcement, so the panel must have been opened within the call
    // itself.
    EXPECT_TRUE(panel.activeSelf()) << "the end panel opens at once";
    EXPECT_TRUE(Shown(feedback().endSting));
    Frames(3);
    EXPECT_GT(panel.localScale.x, 1.0f) << "the panel punches in";
    Frames(60);
    EXPECT_FALSE(Shown(feedback().endSting));
    // An exact comparison: after the punch the scale has to land on 1 and not merely near it.
    EXPECT_EQ(panel.localScale.x, 1.0f);
}

} // namespace
} // namespace rd
