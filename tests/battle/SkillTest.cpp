/*
 * Drives the projectile skills against placed monsters and checks hit points, speed, markers and
 * areas after exact numbers of frames. HitWith brings a bullet's damage and level to a monster,
 * and EffectOf then gives the effect whose objSkill holds the area or marker. LooseEffect and
 * Replay leave the bullet out, so hundreds of activations can run without a frame passing. Chance
 * skills are checked by seeding Random twice alike, once to predict the draws and once to run the
 * skill. Where cases must not share state, engine.reset, SetUp and Start run again in that order.
 */
#include "core/Random.h"
#include "core/SphereCollider.h"
#include "BattleFixture.h"

#include <algorithm>
#include <cmath>

namespace rd {
namespace {

// Frames of one physics step each, so a hit and every contact step line up with frames.
class SkillTest : public BattleFixture {
protected:
    void Start(int stage = 9)
    {
        platform.frameTime = 0.02f;
        StartEmptyBattle(stage);
    }
    // An effect object of its own, for driving a skill many times without projectiles.
    Effect* LooseEffect(const char* name, Monster& m, int level, float damage = 10)
    {
        // Monster, level and damage are filled in only after the object exists, so tests trigger
        // the skill afterwards with Replay instead of counting on the instantiation.
        GameObject* o = Resources::Instantiate(std::string("Effects/") + name, GameObject::Find("GameInfo"));
        auto* fx = o->GetComponent<Effect>();
        fx->monster = &m;
        fx->level = level;
        fx->damage = damage;
        return fx;
    }
    // The skill acts when its object becomes active. An effect that is already shown would not act
    // again, so it is switched off first.
    static void Replay(Effect& fx)
    {
        fx.gameObject()->SetActive(false);
        fx.gameObject()->SetActive(true);
    }
    // False both when no skill object was ever made and when there is one but it is hidden.
    static bool Shown(const Ref<GameObject>& o) { return o && o->activeSelf(); }
};

TEST_F(SkillTest, EachSkillActsUnlessTheStageForbidsIt)
{
    // The levels make Death and Summons certain (r < 0.4 x 250, r < 100).
    const std::vector<std::pair<int, int>> skills{{1, 1}, {2, 1}, {3, 1}, {4, 250}, {5, 100}, {6, 1}};
    for (auto [skill, level] : skills) {
        // Three stage rules for each skill: nothing forbidden, this skill forbidden, and the next
        // one forbidden, which must change nothing. The last wraps round: skill 1 gives 2, and
        // skill 6 gives 6 % 6 + 1 = 1.
        for (int never : {0, skill, skill % 6 + 1}) {
            engine.reset();
            SetUp();
            Start();
            stages().neverEffect = never;
            bool on = never != skill;
            std::string what = "skill " + std::to_string(skill) + " never " + std::to_string(never);
            Monster* a = AddMonster({-3.66f, 0, 0}, 1000, 2);
            Monster* b = AddMonster({-3.66f, 0, 0.5f}, 1000, 2);
            Bullet* bullet = MakeBullet(skill);
            HitWith(*bullet, *a, 10, level);
            Effect* fx = EffectOf(*bullet);
            ASSERT_NE(fx, nullptr) << what;
            // The areas of skills 1 and 5 do their damage in a physics step, so one frame has to
            // pass before the hit points are compared.
            Frames(1);
            switch (skill) {
            case 1:
                // Allowed: no direct damage, the area hits both once. Forbidden: a plain hit.
                EXPECT_FLOAT_EQ(a->hp, 990) << what;
                EXPECT_FLOAT_EQ(b->hp, on ? 990 : 1000) << what;
                EXPECT_EQ(Shown(fx->objSkill), on) << what;
                break;
            case 2:
                // Level 1 slows by one percent: 2 x 0.99 = 1.98. The direct damage falls whether
                // or not the slow is allowed.
                EXPECT_FLOAT_EQ(a->moveSpeed, on ? 1.98f : 2.0f) << what;
                EXPECT_EQ(a->objIce->activeSelf(), on) << what;
                EXPECT_FLOAT_EQ(a->hp, 990) << what;
                break;
            case 3:
                EXPECT_EQ(a->isPoison, on) << what;
                // 1000 less 10 for the direct hit, less another 10 for the poison tick when it is
                // allowed.
                EXPECT_FLOAT_EQ(a->hp, on ? 980 : 990) << "the first tick falls at once; " << what;
                break;
            case 4:
                EXPECT_EQ(a->isDie, on) << what;
                EXPECT_EQ(Shown(fx->objSkill), on) << what;
                if (!on) {
                    EXPECT_FLOAT_EQ(a->hp, 990) << what;
                }
                break;
            case 5:
                // Allowed: the direct hit, then a step inside the area for both.
                EXPECT_FLOAT_EQ(a->hp, on ? 980 : 990) << what;
                EXPECT_FLOAT_EQ(b->hp, on ? 990 : 1000) << what;
                EXPECT_EQ(Shown(fx->objSkill), on) << what;
                break;
            case 6:
                // This class has no skill to forbid, so the expected values do not depend on the
                // stage rule.
                EXPECT_FLOAT_EQ(a->hp, 990) << what;
                EXPECT_FLOAT_EQ(b->hp, 1000) << what;
                EXPECT_FALSE(fx->objSkill) << what;
                break;
            }
        }
    }
}

TEST_F(SkillTest, TheSplashAreaHitsEachEntrantOnceGrowsWithTheUpgradeAndLivesInGameTime)
{
    Start();
    board().upgrade[0] = 3;
    board().SetGameTime(2);
    Monster* lone = AddMonster({-3.66f, 0, 0}, 1000);
    Bullet* bullet = MakeBullet(1);
    HitWith(*bullet, *lone, 10, 3);
    EXPECT_FLOAT_EQ(lone->hp, 1000) << "no direct damage";
    GameObject* area = EffectOf(*bullet)->objSkill.Get();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->parent()->name, "GameInfo");
    EXPECT_FLOAT_EQ(area->localScale.x, 1.4f);
    // The area is not centred exactly on the monster: it may lie up to 0.2 away along x and along
    // z.
    Vector3 off = area->position() - lone->gameObject()->position();
    EXPECT_LE(std::fabs(off.x), 0.2f);
    EXPECT_LE(std::fabs(off.z), 0.2f);
    Frames(4);
    EXPECT_FLOAT_EQ(lone->hp, 990) << "once per entry, not per step";

    // A monster walking in later is hit on entry.
    Monster* late = AddMonster({-3.66f, 0, 5}, 1000);
    // The newcomer spends a frame well outside the area, so that the move below is an entry of its
    // own.
    Frames(1);
    late->gameObject()->SetPosition(lone->gameObject()->position() + Vector3{0.3f, 0, 0});
    Frames(2);
    EXPECT_FLOAT_EQ(late->hp, 990);

    // 0.5 game seconds at speed 2: a quarter second of real time, 13 frames of 0.02 s.
    Frames(5);
    // The test has run 4 + 1 + 2 + 5 = 12 frames since the hit, one short of the 13. The two
    // frames after this take it past the end.
    EXPECT_TRUE(area->activeSelf());
    Frames(2);
    EXPECT_FALSE(area->activeSelf());
}

TEST_F(SkillTest, IceSlowsByOnePercentPerLevelDownToAFifthOfTheTemplateSpeed)
{
    struct Case {
        int level;
        float speed, afterOne;
    };
    // The cut is taken from the current speed: level 30 leaves 2 x 0.7 = 1.4. Level 80 lands
    // exactly on the floor of 0.4, while level 100 would stop the monster at 0 and is held at a
    // fifth of its speed, 0.2.
    const std::vector<Case> table{{1, 2, 1.98f}, {30, 2, 1.4f}, {80, 2, 0.4f}, {100, 1, 0.2f}, {250, 2, 0.4f}};
    for (const Case& c : table) {
        engine.reset();
        SetUp();
        Start();
        Monster* m = AddMonster({-3.66f, 0, 0}, 1000, c.speed);
        Effect* fx = LooseEffect("Ice", *m, c.level);
        Replay(*fx);
        EXPECT_FLOAT_EQ(m->moveSpeed, c.afterOne) << "level " << c.level;
        EXPECT_TRUE(m->objIce->activeSelf());
        // Slows compound, so level 1 needs about 161 hits before 0.99 to that power drops under
        // 0.2. 300 hits are enough for every level in the table, and the hits after that show that
        // the floor holds.
        for (int hit = 0; hit < 300; ++hit)
            Replay(*fx);
        EXPECT_FLOAT_EQ(m->moveSpeed, 0.2f * c.speed) << "level " << c.level;
    }
}

TEST_F(SkillTest, DeathKillsByItsChanceAndNeverABoss)
{
    Start();
    Monster* m = AddMonster({-3.66f, 0, 0}, 1000);
    Monster* boss = AddMonster({-3.66f, 0, 2}, 1000, 0, true);
    // {level, kills when r < this}: ceil(0.4 x level) %.
    const std::vector<std::pair<int, int>> table{{1, 1}, {2, 1}, {3, 2}, {5, 2}, {6, 3}, {7, 3}, {8, 4}, {10, 4}, {250, 100}};
    for (auto [level, below] : table) {
        Effect* fx = LooseEffect("Death", *m, level);
        // The same seed is set before the prediction and before the real run. The two sequences
        // agree only if each activation draws exactly one number from 0 to 99, so an extra draw in
        // the skill would break this comparison.
        Random::InitState(static_cast<std::uint32_t>(level));
        std::vector<bool> expected;
        for (int i = 0; i < 500; ++i)
            expected.push_back(Random::Range(0, 100) < below);
        Random::InitState(static_cast<std::uint32_t>(level));
        std::vector<bool> killed;
        for (int i = 0; i < 500; ++i) {
            // Hit points are restored before each try, so that 0 afterwards can only come from
            // this activation. No frame runs in between, so the monster is not put away after a
            // kill.
            m->hp = 1000;
            Replay(*fx);
            killed.push_back(m->hp == 0);
        }
        EXPECT_EQ(killed, expected) << "level " << level;
        EXPECT_EQ(Effect::SkillChance(Effect::EffectType::Death, level), below) << "the chance a card shows, level " << level;
        bool anyKill = std::find(killed.begin(), killed.end(), true) != killed.end();
        EXPECT_EQ(Shown(fx->objSkill), anyKill) << "the marker shows where a kill was";
    }
    // Level 250 makes the chance 100 percent on a normal monster, so fifty survivals show a rule
    // for bosses and not luck.
    Effect* onBoss = LooseEffect("Death", *boss, 250);
    for (int i = 0; i < 50; ++i)
        Replay(*onBoss);
    EXPECT_FLOAT_EQ(boss->hp, 1000);
    EXPECT_FALSE(onBoss->objSkill);
}

// The chance stays within 0 and 100: Summons at level 250 gives 100, and Death at level -3 gives
// 0. Skills that do not gamble give 100 at any level tried here, and None gives 0.
TEST(SkillChanceTest, SummonsGamblesItsLevelInPercentAndTheOtherSkillsActOnEveryHit)
{
    using T = Effect::EffectType;
    struct Case {
        T type;
        int level;
        int chance;
    };
    for (Case c : {Case{T::Summons, 1, 1}, Case{T::Summons, 30, 30}, Case{T::Summons, 250, 100}, Case{T::Summons, 0, 0},
                   Case{T::Death, -3, 0}, Case{T::Splash, 1, 100}, Case{T::Ice, 7, 100}, Case{T::Poison, 1, 100},
                   Case{T::Speed, 1, 100}, Case{T::None, 5, 0}})
        EXPECT_EQ(Effect::SkillChance(c.type, c.level), c.chance) << static_cast<int>(c.type) << " level " << c.level;
}

TEST_F(SkillTest, SummonsDamagesOnEveryPhysicsStepForTwoSeconds)
{
    Start();
    // Speed 3 would cut the two seconds short if the area lived in game time, as the splash area
    // does.
    board().SetGameTime(3);
    Monster* m = AddMonster({-3.66f, 0, 0}, 10000);
    Bullet* bullet = MakeBullet(5);
    HitWith(*bullet, *m, 10, 100);
    EXPECT_FLOAT_EQ(m->hp, 9990);
    GameObject* area = EffectOf(*bullet)->objSkill.Get();
    ASSERT_NE(area, nullptr);
    Frames(10);
    // One contact step per frame, 10 damage each: 9990 - 10 x 10 = 9890. The game speed does not
    // multiply the steps.
    EXPECT_FLOAT_EQ(m->hp, 9890) << "10 steps inside";

    // Once the effect is hidden, a new hit finds the area still alive: one area per effect.
    Frames(20);
    ASSERT_FALSE(EffectOf(*bullet)->gameObject()->activeSelf());
    Vector3 where = area->position();
    // The monster is shifted first, so that an area placed anew for the second hit would show up
    // as a changed position.
    m->gameObject()->SetPosition(m->gameObject()->position() + Vector3{0, 0, 0.3f});
    float before = m->hp;
    HitWith(*bullet, *m, 10, 100);
    EXPECT_EQ(area->position(), where);
    // One 10 is the direct hit, the other a step in the area that is still there.
    EXPECT_FLOAT_EQ(m->hp, before - 10 - 10);

    // Two seconds of real time from its start, whatever the game speed; then the damage stops.
    ASSERT_TRUE(RunUntil([&] { return !area->activeSelf(); }, 100));
    float left = m->hp;
    Frames(10);
    EXPECT_FLOAT_EQ(m->hp, left);
    // Two direct hits and about 100 steps leave 8980. The tolerance of 10 allows one step more or
    // less.
    EXPECT_NEAR(m->hp, 10000 - 10 - 10 - 100 * 10, 10) << "about 100 steps of 0.02 s";
}

TEST_F(SkillTest, SummonsAppearsOnLevelPercentOfHits)
{
    Start();
    Monster* m = AddMonster({-3.66f, 0, 0}, 1e9f);
    Effect* fx = LooseEffect("Summons", *m, 30);
    Random::InitState(5);
    std::vector<bool> expected;
    for (int i = 0; i < 300; ++i) {
        bool spawned = Random::Range(0, 100) < 30;
        expected.push_back(spawned);
        // A summons that appears also draws its x and z offsets. The prediction has to make the
        // same two draws, or every later chance would be compared with the wrong number.
        if (spawned) {
            Random::Range(-0.2f, 0.2f);
            Random::Range(-0.2f, 0.2f);
        }
    }
    Random::InitState(5);
    std::vector<bool> spawned;
    for (int i = 0; i < 300; ++i) {
        // An area that is still alive is kept by the next hit and would count as shown even when
        // the draw failed, so it is put away before each try.
        if (fx->objSkill)
            fx->objSkill->SetActive(false);
        Replay(*fx);
        spawned.push_back(Shown(fx->objSkill));
    }
    EXPECT_EQ(spawned, expected);
}

TEST_F(SkillTest, ASecondHitWhileTheEffectIsShownAppliesNoSkill)
{
    Start();
    Monster* m = AddMonster({-3.66f, 0, 0}, 1000, 2);
    Bullet* bullet = MakeBullet(2);
    HitWith(*bullet, *m, 10, 1);
    ASSERT_FLOAT_EQ(m->moveSpeed, 1.98f);
    // 0.1 s later the effect is still on display, so the second hit does not activate it again.
    Frames(5);
    HitWith(*bullet, *m, 10, 1);
    Effect* fx = EffectOf(*bullet);
    EXPECT_FLOAT_EQ(m->moveSpeed, 1.98f) << "no slow for the second hit";
    EXPECT_FLOAT_EQ(m->hp, 980) << "its direct damage still counts";
    EXPECT_NEAR(Vector3::Distance(fx->gameObject()->position(), m->body->position() + Vector3{0, 0.5f, 0}), 0, 0.05f)
        << "the effect moved to the new hit";

    // The display time was not restarted: 0.5 s after the first hit it is gone.
    Frames(20);
    EXPECT_FALSE(fx->gameObject()->activeSelf());
    // With the effect hidden, a hit activates it again and the slow is applied to the speed
    // already reduced: 1.98 x 0.99.
    HitWith(*bullet, *m, 10, 1);
    EXPECT_FLOAT_EQ(m->moveSpeed, 1.98f * 0.99f);
}

TEST_F(SkillTest, ASplashEffectWithATriggerOfItsOwnHitsWhatItTouches)
{
    // Our effect templates carry no trigger; one that does adds its own damage.
    for (int never : {0, 1}) {
        engine.reset();
        SetUp();
        Start();
        stages().neverEffect = never;
        Monster* a = AddMonster({-3.66f, 0, 0}, 1000);
        Monster* b = AddMonster({-3.66f, 0, 0.6f}, 1000);
        Bullet* bullet = MakeBullet(1);
        // The bullet is switched on and off once before any hit, because the trigger is added to
        // bullet->effect, which must exist by then.
        bullet->gameObject()->SetActive(true);
        bullet->gameObject()->SetActive(false);
        auto* ring = bullet->effect->AddComponent<SphereCollider>();
        ring->isTrigger = true;
        ring->radius = 1;
        HitWith(*bullet, *a, 10, 1);
        Frames(2);
        // When allowed, the area and the effect's own trigger take 10 each from both monsters,
        // since b at 0.6 is within the radius of 1. When forbidden, the trigger does nothing and
        // only a takes the direct hit.
        EXPECT_FLOAT_EQ(a->hp, never == 0 ? 980 : 990) << "never " << never;
        EXPECT_FLOAT_EQ(b->hp, never == 0 ? 980 : 1000) << "never " << never;
    }
}

} // namespace
} // namespace rd
