#include "core/Format.h"
#include "core/Time.h"
#include "support/PlayFixture.h"

#include <cmath>
#include <string>

namespace rd {
namespace {

class MonsterTest : public PlayFixture {
protected:
    // Starts a stage and returns its first monster.
    Monster* FirstMonster(int stage = 5)
    {
        StartBattle(stage);
        return NextAndFirstMonster();
    }
};

TEST_F(MonsterTest, WalksTwiceAsFarAtSpeedTwoAndShrinksAwayInAQuarterSecond)
{
    platform.frameTime = 0.05f;
    Monster* m = FirstMonster();
    Vector3 start = m->gameObject()->position();
    // Short enough that both legs stay on the path's first straight.
    Frames(5);
    float atSpeedOne = Vector3::Distance(start, m->gameObject()->position());
    EXPECT_NEAR(atSpeedOne, 0.25f * m->moveSpeed, 0.02f);

    board().SetGameTime(2);
    Vector3 before = m->gameObject()->position();
    Frames(5);
    EXPECT_NEAR(Vector3::Distance(before, m->gameObject()->position()), 2 * atSpeedOne, 0.04f);

    m->hp = 0;
    Frames(1);
    EXPECT_TRUE(m->isDie);
    EXPECT_EQ(m->gameObject()->tag, "Untagged");
    Frames(4);
    EXPECT_TRUE(m->gameObject()->activeSelf());
    Frames(2);
    EXPECT_FALSE(m->gameObject()->activeSelf());
}

TEST_F(MonsterTest, StoryBossNeitherMovesNorCounts)
{
    Monster* m = FirstMonster();
    m->isStoryBoss = true;
    Vector3 at = m->gameObject()->position();
    int left = stages().numberOfMonsters;
    int score = stages().score;
    Frames(30);
    EXPECT_EQ(m->gameObject()->position(), at);
    m->hp = 0;
    Frames(2);
    EXPECT_EQ(stages().numberOfMonsters, left);
    EXPECT_EQ(stages().score, score);
}

TEST_F(MonsterTest, PoisonTicksOnceASecondAndOnlyOncePerLife)
{
    platform.frameTime = 0.1f;
    StartBattle(5);
    HoldFire();
    Monster* m = NextAndFirstMonster();
    m->hp = 100;
    m->Poison(3);
    EXPECT_FLOAT_EQ(m->hp, 97);
    EXPECT_TRUE(m->poisonSkull->activeSelf());
    m->Poison(10);
    EXPECT_FLOAT_EQ(m->hp, 97);
    Frames(10);
    EXPECT_FLOAT_EQ(m->hp, 94);
    Frames(10);
    EXPECT_FLOAT_EQ(m->hp, 91);
}

TEST_F(MonsterTest, AReusedMonsterStartsAFreshLife)
{
    Monster* m = FirstMonster(1);
    float full = m->maxMoveSpeed;
    m->moveSpeed = full * 0.2f;
    m->ShowIce();
    m->Poison(0.5f);
    m->addedDamage = 7;
    ClearStage();
    ASSERT_EQ(stages().stageNumber, 2);
    Monster* again = NextAndFirstMonster();
    ASSERT_EQ(again, m) << "pool entry 0 serves again";
    EXPECT_FLOAT_EQ(again->moveSpeed, full);
    EXPECT_FALSE(again->objIce->activeSelf());
    EXPECT_FALSE(again->poisonSkull->activeSelf());
    EXPECT_FALSE(again->isPoison);
    EXPECT_FLOAT_EQ(again->addedDamage, 0);
    EXPECT_FLOAT_EQ(again->hp, 2);
    EXPECT_EQ(again->gameObject()->tag, "Monster");
}

TEST_F(MonsterTest, ReachingWaypointZeroEndsOnlyAReversedWalk)
{
    Monster* m = FirstMonster(3);
    // Just short of waypoint 0: a forward monster turns towards waypoint 1.
    m->gameObject()->SetPosition(stages().pos[0]->position() + Vector3{0, 0, 0.05f});
    m->posCount = 0;
    Frames(2);
    EXPECT_EQ(m->posCount, 1);
    EXPECT_FALSE(menu().isEnd);

    m->isReverse = true;
    m->gameObject()->SetPosition(stages().pos[0]->position() + Vector3{0, 0, 0.05f});
    m->posCount = 0;
    Frames(1);
    EXPECT_TRUE(menu().isEnd);
}

} // namespace
} // namespace rd
