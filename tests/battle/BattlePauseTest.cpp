#include "battle/BattleClock.h"
#include "battle/EffectClock.h"
#include "content/StartScene.h"
#include "core/Physics.h"
#include "core/SceneManager.h"
#include "core/Tween.h"
#include "services/AdsManager.h"
#include "BattleFixture.h"

#include <fmt/format.h>

#include <string>

namespace rd {
namespace {

class BattlePauseTest : public BattleFixture {
protected:
    // A busy field at a game speed and a targeting rule: a unit of every class firing at the
    // stage's walking monsters (Summons areas on every hit), monsters still to come, one of them
    // poisoned, and the shots of a unit put out of the fight flying on by themselves. Frames of one
    // physics step each, so a pause shifts nothing but the moment.
    void BusyBattle(int speed)
    {
        platform.frameTime = 0.02f;
        StartEmptyBattle(8);
        stages().monsterHp = 1e6f;
        board().upgrade[4] = 100;
        board().SetGameTime(speed);
        board().attackType = speed - 1;
        GameObject* last = nullptr;
        for (int c = 1; c <= 6; ++c)
            last = PlaceUnitObject(Entry(10000 + c, 10, 3), (c - 1) % 5, 2 + (c - 1) / 5);
        Monster* first = NextAndFirstMonster();
        first->Poison(3);
        Frames(60);
        last->SetActive(false);
        Frames(1);
    }

    // Everything of the battle that time could change: every object under the board and the
    // stage manager (projectiles, effects, skill areas, units, monsters) with its state, and the
    // stage loop's counters; a line each, so that a failure shows what moved.
    std::string Field()
    {
        std::string out = fmt::format("stage {} made {} left {} clock {:.9g} score {} coins {}",
                                                 stages().stageNumber, stages().monsterCount,
                                                 stages().numberOfMonsters, stages().monsterTime, stages().score,
                                                 player().totalCoin);
        for (const char* root : {"GameInfo", "MonsterManager"})
            Dump(*GameObject::Find(root), "", out);
        return out;
    }
    static void Dump(const GameObject& o, const std::string& path, std::string& out)
    {
        std::string here = path + "/" + o.name;
        Vector3 p = o.position();
        std::string line = fmt::format("\n{} {} at {:.9g} {:.9g} {:.9g} scale {:.9g}", here, o.activeSelf(), p.x, p.y,
                                       p.z, o.localScale.x);
        if (const auto* m = o.GetComponent<Monster>())
            line += fmt::format(" hp {:.9g} reserved {:.9g} poison {} die {} tag {}", m->hp, m->addedDamage, m->isPoison,
                                m->isDie, o.tag);
        if (const auto* u = o.GetComponent<Unit>())
            line += fmt::format(" shots {} turn {} target {}", u->bulletCount, u->attackCount, u->isTarget);
        if (const auto* t = o.GetComponent<Tween>())
            line += fmt::format(" tween {:.9g} {}", t->factor(), t->enabled());
        out += line;
        for (const auto& child : o.children())
            Dump(*child, here, out);
    }
};

// Nothing of the battle moves while it is paused, and after the pause it goes on exactly as a
// battle that was never paused, at every game speed and targeting rule.
TEST_F(BattlePauseTest, APauseStopsTheFieldAndLeavesNoTraceWhenItEnds)
{
    for (int speed : {1, 2, 3}) {
        SCOPED_TRACE(fmt::format("X{}", speed));
        TearDown();
        SetUp();
        BusyBattle(speed);
        Frames(100);
        std::string unpaused = Field();

        TearDown();
        SetUp();
        BusyBattle(speed);
        std::string before = Field();
        float adTime = AdsManager::Inst()->adTime;
        BattleClock::SetPaused(true);
        // Odd, so a targeting turn that went round in the pause shows.
        Frames(151);
        EXPECT_EQ(Field(), before);
        EXPECT_EQ(AdsManager::Inst()->adTime, adTime);
        BattleClock::SetPaused(false);
        Frames(100);
        EXPECT_EQ(Field(), unpaused);
        EXPECT_GT(AdsManager::Inst()->adTime, adTime);
    }
}

// The stage's end and the next spawn wait for the pause too, though their clocks ran out before.
TEST_F(BattlePauseTest, AStageThatIsDueNeitherEndsNorSpawnsInAPause)
{
    StartEmptyBattle(3);
    PressNext();
    Frames(1);
    stages().monsterTime = 0;
    BattleClock::SetPaused(true);
    Frames(30);
    EXPECT_EQ(stages().monsterCount, 0);
    stages().numberOfMonsters = 0;
    Frames(30);
    EXPECT_EQ(stages().stageNumber, 3);
    BattleClock::SetPaused(false);
    Frames(2);
    EXPECT_EQ(stages().stageNumber, 4);
}

// However the battle was left, the lobby after it runs: its ad timer and the physics steps.
TEST_F(BattlePauseTest, APauseEndsWithItsBattle)
{
    StartEmptyBattle(3);
    BattleClock::SetPaused(true);
    ASSERT_TRUE(Physics::Held());
    SceneManager::LoadScene(StartScene::lobby);
    Frames(1);
    EXPECT_FALSE(BattleClock::Paused());
    EXPECT_FALSE(Physics::Held());
}

TEST_F(BattlePauseTest, TheClockIsTheEngineClockLessThePauses)
{
    platform.frameTime = 0.25f;
    Frames(4);
    EXPECT_EQ(BattleClock::Now(), 1.0);
    EXPECT_EQ(BattleClock::DeltaTime(), 0.25f);
    EffectClock wait;
    wait.Start(0.6f);
    BattleClock::SetPaused(true);
    BattleClock::SetPaused(true);
    Frames(8);
    EXPECT_EQ(BattleClock::Now(), 1.0);
    EXPECT_EQ(BattleClock::DeltaTime(), 0.0f);
    EXPECT_EQ(BattleClock::Pace(), 0.0f);
    EXPECT_FALSE(wait.Passed());
    BattleClock::SetPaused(false);
    Frames(2);
    EXPECT_EQ(BattleClock::Now(), 1.5);
    EXPECT_FALSE(wait.Passed());
    Frames(1);
    EXPECT_TRUE(wait.Passed()) << "0.6 s of battle, however long the pause";
}

} // namespace
} // namespace rd
