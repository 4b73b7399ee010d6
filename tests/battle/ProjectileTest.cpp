#include "BattleFixture.h"

#include "core/SphereCollider.h"

#include <cmath>
#include <string>
#include <vector>

namespace rd {
namespace {

class ProjectileTest : public BattleFixture {
protected:
    // Something a projectile can fly at without touching it: a body under an object tagged like a
    // live monster, with no collider.
    GameObject* Mark(Vector3 at)
    {
        GameObject* holder = GameObject::Create("mark");
        holder->tag = "Monster";
        GameObject* body = GameObject::Create("body", holder);
        body->SetPosition(at);
        return body;
    }
    Bullet* Launch(GameObject* aim, Vector3 from)
    {
        // The speed class: no skill on impact, only the direct damage.
        Bullet* bullet = MakeBullet(6);
        bullet->target = aim;
        bullet->gameObject()->SetPosition(from);
        bullet->gameObject()->SetActive(true);
        return bullet;
    }
};

TEST_F(ProjectileTest, AtSpeedsOneAndTwoItClosesInAlikeAtEveryFrameRateAndArrivesWithinASecond)
{
    // The share of the way left after 0.1, 0.2, ... seconds of flight, at 120 frames a second.
    std::vector<float> reference;
    for (int fps : {120, 60, 20, 10}) {
        for (int speed : {1, 2}) {
            SCOPED_TRACE(std::to_string(fps) + " fps, game speed " + std::to_string(speed));
            engine.reset();
            SetUp();
            platform.frameTime = 1.0f / static_cast<float>(fps);
            StartEmptyBattle();
            board().SetGameTime(speed);
            GameObject* aim = Mark({-3.66f, 0.5f, 6});
            Vector3 from{0, 1.5f, 0};
            Bullet* bullet = Launch(aim, from);
            float whole = Vector3::Distance(from, aim->position());
            float last = whole;
            for (int tenth = 1; tenth <= 10; ++tenth) {
                Frames(fps / 10);
                float now = Vector3::Distance(bullet->gameObject()->position(), aim->position());
                EXPECT_LE(now, last) << tenth;
                last = now;
                if (fps == 120 && speed == 1)
                    reference.push_back(now / whole);
                else
                    EXPECT_NEAR(now / whole, reference[static_cast<std::size_t>(tenth - 1)], 0.02f) << tenth;
            }
            EXPECT_NEAR(last, 0, 1e-4f);

            // Every launch starts its flight afresh.
            bullet->gameObject()->SetActive(false);
            bullet->gameObject()->SetActive(true);
            EXPECT_FLOAT_EQ(bullet->acceleration, 0);
        }
    }
    EXPECT_GT(reference[1], 0.05f) << "it takes its time at first";
}

// A unit makes its projectiles before the monsters they fly at, and they used to move before their
// monster walked: a long frame took the monster out of reach again every frame.
TEST_F(ProjectileTest, AUnitsShotsHitAWalkingMonsterAtLowFrameRates)
{
    for (float frameTime : {1 / 20.0f, 1 / 10.0f}) {
        for (int speed : {2, 3}) {
            SCOPED_TRACE(std::to_string(frameTime) + " s frames, game speed " + std::to_string(speed));
            engine.reset();
            SetUp();
            platform.frameTime = frameTime;
            StartEmptyBattle();
            board().SetGameTime(speed);
            PlaceUnit(Entry(10016, 5, 1));
            // Along the bottom of the path, with the whole straight ahead of it.
            Monster* m = AddMonster({-3.5f, 0, -3.4f}, 1000, 2.3f);
            m->posCount = 2;
            // At X3 a shot is on its monster the frame after it leaves; below, within a second.
            int frames = speed > 2 ? 4 : static_cast<int>(std::ceil(1 / frameTime)) + 3;
            EXPECT_TRUE(RunUntil([&] { return m->hp < 1000; }, frames));
        }
    }
}

TEST_F(ProjectileTest, AboveSpeedTwoItIsPutOntoTheTargetWithASmallOffset)
{
    StartEmptyBattle();
    board().SetGameTime(3);
    GameObject* aim = Mark({-3.66f, 0.5f, 6});
    Bullet* bullet = Launch(aim, {0, 1.5f, 0});
    float firstDx = 0;
    for (int frame = 1; frame <= 20; ++frame) {
        Frames(1);
        Vector3 off = bullet->gameObject()->position() - aim->position();
        EXPECT_LE(std::fabs(off.x), 0.2f);
        EXPECT_LE(std::fabs(off.z), 0.2f);
        EXPECT_FLOAT_EQ(off.y, 0);
        if (frame == 1) {
            firstDx = off.x;
        } else if (frame == 2) {
            EXPECT_NE(off.x, firstDx) << "drawn anew every frame";
        }
    }
}

TEST_F(ProjectileTest, HitsAnyLiveMonsterOnItsWayAndFliesThroughDyingOnes)
{
    platform.frameTime = 0.02f;
    StartEmptyBattle();
    Vector3 from{-3.66f, 0.5f, -2};
    Monster* aimed = AddMonster({-3.66f, 0, 4}, 1000);
    Monster* inTheWay = AddMonster({-3.66f, 0, -1}, 1000);
    Bullet* bullet = Launch(aimed->body.Get(), from);
    bullet->damage = 7;
    ASSERT_TRUE(RunUntil([&] { return !bullet->gameObject()->activeSelf(); }, 60));
    EXPECT_FLOAT_EQ(inTheWay->hp, 993);
    EXPECT_FLOAT_EQ(aimed->hp, 1000);

    inTheWay->hp = -1;
    Frames(1);
    ASSERT_EQ(inTheWay->gameObject()->tag, "Untagged");
    bullet->gameObject()->SetPosition(from);
    bullet->gameObject()->SetActive(true);
    ASSERT_TRUE(RunUntil([&] { return !bullet->gameObject()->activeSelf(); }, 60));
    EXPECT_FLOAT_EQ(inTheWay->hp, -1);
    EXPECT_FLOAT_EQ(aimed->hp, 993);
}

TEST_F(ProjectileTest, AProjectileWhoseMonsterDiesInFlightIsPutAwayWithoutAHit)
{
    platform.frameTime = 0.02f;
    StartEmptyBattle();
    Monster* m = AddMonster({-3.66f, 0, 6}, 1000);
    Bullet* bullet = Launch(m->body.Get(), {0, 1.5f, 0});
    Frames(2);
    m->hp = -5;
    Frames(2);
    EXPECT_FALSE(bullet->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(m->hp, -5);
    ASSERT_TRUE(bullet->effect);
    EXPECT_FALSE(bullet->effect->activeSelf());
}

TEST_F(ProjectileTest, AHitPlaysTheSoundAndShowsTheEffectAboveIt)
{
    platform.frameTime = 0.02f;
    StartEmptyBattle();
    board().SetGameTime(3);
    Monster* m = AddMonster({-3.66f, 0, 0}, 1000);
    Bullet* bullet = MakeBullet(3);
    platform.playedSounds.clear();
    HitWith(*bullet, *m, 12, 4);
    EXPECT_FALSE(bullet->gameObject()->activeSelf());
    ASSERT_EQ(platform.playedSounds.size(), 1u);
    EXPECT_EQ(platform.playedSounds[0].file.filename(), "hit.wav");
    EXPECT_FLOAT_EQ(platform.playedSounds[0].volume, 0.25f);

    Effect* fx = EffectOf(*bullet);
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->gameObject()->parent()->name, "GameInfo");
    EXPECT_TRUE(fx->gameObject()->activeSelf());
    EXPECT_EQ(fx->gameObject()->position(), (m->body->position() + Vector3{0, 0.5f, 0}));
    EXPECT_FLOAT_EQ(fx->damage, 12);
    EXPECT_EQ(fx->level, 4);
    EXPECT_EQ(fx->monster.Get(), m);
    EXPECT_FLOAT_EQ(m->hp, 1000 - 12 - 12) << "direct damage and the first poison tick";
    EXPECT_TRUE(fx->tween_A->enabled());
    EXPECT_TRUE(fx->tween_S->enabled());

    // Shown for half a second of real time, whatever the game speed.
    Frames(24);
    EXPECT_TRUE(fx->gameObject()->activeSelf());
    Frames(2);
    EXPECT_FALSE(fx->gameObject()->activeSelf());
}

TEST_F(ProjectileTest, AShotStillInFlightIsReAimedFromTheMuzzle)
{
    platform.frameTime = 0.1f;
    StartEmptyBattle();
    board().SetGameTime(2);
    Unit* unit = PlaceUnit(Entry(10012, 10, 1), 2, 2);
    // Out of touch, so the first shot is still flying when its turn comes again.
    Monster* m = AddMonster({-0.26f, 0, 20}, 1000);
    auto* touch = m->gameObject()->GetComponent<SphereCollider>();
    touch->SetEnabled(false);
    std::vector<int> shots = ShotFrames(*unit, 7);
    ASSERT_EQ(shots, (std::vector<int>{1, 4, 7}));
    Bullet* first = unit->bullets[0]->GetComponent<Bullet>();
    EXPECT_TRUE(first->gameObject()->activeSelf());
    EXPECT_EQ(first->gameObject()->position(), unit->tweens[0]->gameObject()->position());
    EXPECT_EQ(first->target.Get(), m->body.Get());
    EXPECT_NEAR(first->acceleration, 0.6f, 1e-4f) << "a re-aimed shot keeps its flight progress";
    EXPECT_FLOAT_EQ(m->hp, 1000);

    touch->SetEnabled(true);
    ASSERT_TRUE(RunUntil([&] { return m->hp < 1000; }, 10));
    RunUntil([&] { return !unit->bullets[1]->activeSelf(); }, 10);
    EXPECT_FLOAT_EQ(m->hp, 980) << "two projectiles, two hits";
}

} // namespace
} // namespace rd
