/*
 * Checks how a unit picks a monster, fires and reserves damage, first through static rule
 * functions and then in battles run frame by frame. The battle tests start an empty stage, place
 * units and monsters by hand, run frames, and read the unit's target and bulletCount and the
 * monsters' addedDamage. board().attackType selects the rule: 0 takes the nearest monster, 1 goes
 * through them in turn, 2 spreads units by damage already reserved, while a boss stage overrides
 * all three. Monsters are killed by writing 0 to hp, so frames must run before the result shows.
 */
#include "BattleFixture.h"

#include <gmock/gmock.h>

#include <cmath>
#include <map>
#include <tuple>
#include <utility>

namespace rd {
namespace {

UnitInfo Info(int id, int attack, int speed)
{
    UnitInfo info;
    info.unitID = id;
    info.unitAttack = attack;
    info.unitSpeed = speed;
    return info;
}

TEST(UnitRules, PoolSizes)
{
    // {id, unitSpeed, projectiles}: the speed class keeps four times as many.
    const std::vector<std::tuple<int, int, int>> table{
        {10011, 1, 2}, {30011, 2, 4}, {50013, 3, 6}, {10016, 1, 8}, {30016, 2, 16}, {60016, 3, 24}};
    // The size is twice the speed, times four when the id ends in 6: 50013 at speed 3 gives 6, and
    // 60016 at the same speed gives 2 x 3 x 4 = 24.
    for (auto [id, speed, pool] : table)
        EXPECT_EQ(Unit::PoolSize(Info(id, 1, speed)), pool) << id;
}

TEST(UnitRules, SpeedDivisorByUpgradeLevel)
{
    // The rows agree with 2 + 2U/5 rounded down, which makes the steps uneven: 5, 6 and 7 share
    // divisor 4 because 7 gives 4.8, while 8 gives 5.2 and so 5.
    const std::vector<std::pair<int, int>> table{{1, 2}, {2, 2},  {3, 3},  {4, 3},  {5, 4}, {6, 4},
                                                 {7, 4}, {8, 5},  {9, 5},  {10, 6}, {12, 6}, {13, 7}};
    for (auto [upgrade, divisor] : table)
        EXPECT_EQ(Unit::SpeedDivisor(upgrade), divisor) << "U = " << upgrade;
}

TEST(UnitRules, SpreadReservations)
{
    // {id, attack, speed, U, reservation}: attack x (2 for the speed class) x U x speed.
    const std::vector<std::tuple<int, int, int, int, float>> table{
        {10011, 10, 1, 1, 10}, {10016, 10, 1, 1, 20}, {30012, 2, 3, 4, 24}, {60016, 480, 3, 5, 14400},
        {60016, 480, 3, 100000, 288000000}};
    // For 60016 at U 5 the product is 480 x 2 x 5 x 3 = 14400. The last row takes it up to
    // 288000000, which still fits a 32-bit int and is exact as a float.
    for (auto [id, attack, speed, upgrade, reserved] : table)
        EXPECT_FLOAT_EQ(Unit::Reservation(Info(id, attack, speed), upgrade), reserved) << id << " U " << upgrade;
}

class UnitAttackTest : public BattleFixture {
protected:
    // A monster far off the board that never dies, for measuring the fire rate.
    Monster* Dummy() { return AddMonster({-3.66f, 0, 0}); }
};

TEST_F(UnitAttackTest, SetUpTintsAndBuildsThePoolUnderTheBoard)
{
    StartEmptyBattle();
    for (int id : {10011, 30016}) {
        const UnitInfo& info = Catalogue(id);
        Unit* unit = PlaceUnit(info, id == 10011 ? 0 : 4, 0);
        ASSERT_EQ(unit->bullets.size(), static_cast<std::size_t>(Unit::PoolSize(info))) << id;
        for (std::size_t i = 0; i < unit->bullets.size(); ++i) {
            GameObject* b = unit->bullets[i].Get();
            EXPECT_EQ(b->name, info.bulletName + "_" + std::to_string(i));
            EXPECT_EQ(b->parent()->name, "GameInfo");
            EXPECT_FALSE(b->activeSelf());
            // A shot in the pool starts with the plain attack; the upgrade is multiplied in when
            // it is fired, as the test of the muzzles below checks.
            EXPECT_FLOAT_EQ(b->GetComponent<Bullet>()->damage, static_cast<float>(info.unitAttack));
            EXPECT_EQ(b->GetComponent<Bullet>()->effectName, info.effectName);
        }
        Color tint = board().unitColor[static_cast<std::size_t>(info.ColorClass() - 1)];
        EXPECT_EQ(unit->unitBox->color, tint);
        for (auto& circle : unit->unitBox_Circle)
            EXPECT_EQ(circle->color, tint);
        EXPECT_FALSE(unit->tweens.empty()) << "the unit templates carry muzzles";
    }
}

TEST_F(UnitAttackTest, FireIntervalsByClassUpgradeForbiddenSkillAndGameSpeedAtEveryFrameRate)
{
    struct Case {
        // upgrade is the level of the unit's class, never goes to neverEffect, and gameTime is the
        // game speed, so one real second holds gameTime game seconds.
        int id, speed, upgrade, never, gameTime;
        float interval; // game seconds between shots
    };
    // 3 / unitSpeed counted down at 5 per game second, divided for the speed class.
    const std::vector<Case> table{
        {10011, 2, 1, 0, 1, 0.3f},
        {10011, 2, 1, 0, 3, 0.3f},
        {10012, 1, 5, 0, 2, 0.6f},  // upgrades do not speed up other classes
        {10016, 1, 1, 0, 1, 0.3f},  // divisor 2
        {10016, 1, 3, 0, 1, 0.2f},  // divisor 3
        {10016, 1, 3, 6, 1, 0.6f},  // Speed forbidden
        {10016, 1, 5, 1, 1, 0.15f}, // another skill forbidden: divisor 4 still applies
        {10016, 1, 10, 0, 1, 0.1f}, // divisor 6
        {10016, 1, 10, 0, 3, 0.1f}, // more shots a game second than frames at 10 fps
    };
    constexpr float seconds = 2.4f;
    for (int fps : {10, 60, 144}) {
        for (const Case& c : table) {
            SCOPED_TRACE(::testing::Message() << "unit " << c.id << " U " << c.upgrade << " never " << c.never
                                              << " speed " << c.gameTime << " at " << fps << " fps");
            // A fresh engine for each row keeps the upgrades, the forbidden skill and the units of
            // the last row from leaking into this one.
            engine.reset();
            SetUp();
            platform.frameTime = 1.0f / static_cast<float>(fps);
            StartEmptyBattle();
            Dummy();
            board().SetGameTime(c.gameTime);
            // The last digit of the id is the class, counted from 1, so 10016 reads upgrade[5].
            board().upgrade[static_cast<std::size_t>(c.id % 10 - 1)] = c.upgrade;
            stages().neverEffect = c.never;
            Unit* unit = PlaceUnit(Entry(c.id, 1, c.speed));
            int pool = static_cast<int>(unit->bullets.size());
            int shots = 0;
            for (int f = 0; f < static_cast<int>(seconds * static_cast<float>(fps)); ++f) {
                int before = unit->bulletCount;
                Frames(1);
                // bulletCount wraps at the pool size, so the difference is taken modulo the pool:
                // from 7 to 2 in a pool of 8 is (2 - 7 + 8) % 8 = 3 shots. This holds while a
                // frame fires fewer shots than the pool has; the fastest row fires about 3 a frame
                // from 8.
                shots += (unit->bulletCount - before + pool) % pool;
            }
            // The first shot goes at once, then one an interval; the frame that finds the target may
            // be the second.
            float perFrame = platform.frameTime * static_cast<float>(c.gameTime) / c.interval;
            // The first row gives 1 + 2.4 x 1 / 0.3 = 9 shots. The last row at 10 fps gives 1 +
            // 2.4 x 3 / 0.1 = 73, with perFrame 3 and so a tolerance of 4.01.
            float expected = 1 + seconds * static_cast<float>(c.gameTime) / c.interval;
            EXPECT_NEAR(static_cast<float>(shots), expected, 1.01f + perFrame);
        }
    }
}

TEST_F(UnitAttackTest, ShotsTakeTheUpgradeAndLeaveFromEachMuzzleInTurn)
{
    platform.frameTime = 0.1f;
    StartEmptyBattle();
    Monster* m = Dummy();
    board().upgrade[2] = 3;
    Unit* unit = PlaceUnit(Catalogue(50013), 2, 2);
    ASSERT_EQ(unit->tweens.size(), 3u);
    for (int shot = 0; shot < 4; ++shot) {
        // Both counters point at the next shot and move on when it goes, so the bullet and the
        // muzzle must be taken before the frames run.
        GameObject* b = unit->bullets[static_cast<std::size_t>(unit->bulletCount)].Get();
        TweenScale* muzzle = unit->tweens[static_cast<std::size_t>(unit->tweenCount)].Get();
        ASSERT_TRUE(RunUntil([&] { return b->activeSelf(); }, 20));
        auto* bullet = b->GetComponent<Bullet>();
        EXPECT_EQ(bullet->target.Get(), m->body.Get());
        EXPECT_FLOAT_EQ(bullet->damage, static_cast<float>(Catalogue(50013).unitAttack * 3));
        EXPECT_EQ(bullet->level, 3);
        EXPECT_EQ(bullet->audioName, "hit");
        EXPECT_TRUE(muzzle->enabled()) << "the muzzle pulses with its shot";
        EXPECT_EQ(unit->tweenCount, (shot + 1) % 3);
    }
}

TEST_F(UnitAttackTest, NearestTargetIsChosenAnewEveryFrame)
{
    StartEmptyBattle();
    Unit* unit = PlaceUnit(Entry(10011), 2, 2);
    Vector3 at = unit->gameObject()->position();
    Monster* far = AddMonster(at + Vector3{0, 0, 4});
    Monster* tieA = AddMonster(at + Vector3{2, 0, 0});
    Monster* tieB = AddMonster(at + Vector3{-2, 0, 0});
    Frames(1);
    EXPECT_EQ(unit->target.Get(), tieA->gameObject()) << "of two at the same distance the earlier entry wins";
    EXPECT_TRUE(unit->isTarget);

    tieA->PlaceAt(at + Vector3{5, 0, 0});
    Frames(1);
    EXPECT_EQ(unit->target.Get(), tieB->gameObject());

    // The nearest is dying: the unit turns to the next live one at once.
    tieB->hp = 0;
    Frames(2);
    EXPECT_EQ(unit->target.Get(), far->gameObject());
}

// A crowd larger than the search's lanes, so that the nearest is met both in a lane and in the rest.
TEST_F(UnitAttackTest, NearestOfACrowdIsFoundWhereverItStandsInThePool)
{
    StartEmptyBattle();
    Unit* unit = PlaceUnit(Entry(10011), 2, 2);
    Vector3 at = unit->gameObject()->position();
    std::vector<Monster*> crowd;
    // Nineteen entries leave 16 to 18 over whether lanes are 4, 8 or 16 wide, so entry 18 falls in
    // the rest. The k % 5 steps keep the crowd between 3.0 and 3.4 away.
    for (int k = 0; k < 19; ++k)
        crowd.push_back(AddMonster(at + Vector3{3.0f + 0.1f * static_cast<float>(k % 5), 0, 0}));
    crowd[18]->PlaceAt(at + Vector3{0, 0, 1});
    Frames(1);
    EXPECT_EQ(unit->target.Get(), crowd[18]->gameObject());

    crowd[18]->PlaceAt(at + Vector3{0, 0, 6});
    // Entry 13 is placed before entry 9, so the pick of 9 shows that the order in the pool decides
    // the tie and not the order of the moves.
    crowd[13]->PlaceAt(at + Vector3{-1.5f, 0, 0});
    crowd[9]->PlaceAt(at + Vector3{1.5f, 0, 0});
    Frames(1);
    EXPECT_EQ(unit->target.Get(), crowd[9]->gameObject()) << "the earlier of two at the same distance";

    crowd[9]->hp = 0;
    Frames(2);
    EXPECT_EQ(unit->target.Get(), crowd[13]->gameObject());
}

// A crowd of several blocks of the search: the pick is the earliest entry at the least distance,
// and distance is what counts, so two squares with the same root tie.
TEST_F(UnitAttackTest, NearestOfALargeCrowdIsTheEarliestAtTheLeastDistance)
{
    StartEmptyBattle();
    Unit* unit = PlaceUnit(Entry(10011), 2, 2);
    Vector3 at = unit->gameObject()->position();
    auto square = [&](Vector3 p) {
        float dx = at.x - p.x, dy = at.y - p.y, dz = at.z - p.z;
        return dx * dx + dy * dy + dz * dz;
    };
    // Two places about 2 away whose squares differ by a hair while their distances are one float.
    std::map<float, std::pair<Vector3, Vector3>> byDistance;
    Vector3 nearer, farther;
    for (int i = 0; i < 64 && nearer == farther; ++i) {
        for (int j = 0; j < 64 && nearer == farther; ++j) {
            // x moves by one float step at 2 and z adds a tiny square of its own. Squares near 4
            // are 2^-21 apart, and a root near 2 moves by a quarter of that, 2^-23, which is half
            // the gap between floats there. So about two neighbouring squares share one root.
            Vector3 p = at + Vector3{2 + std::ldexp(static_cast<float>(i), -22), 0, std::ldexp(static_cast<float>(j), -12)};
            auto [it, fresh] = byDistance.try_emplace(std::sqrt(square(p)), p, p);
            // Equal squares are passed over, because such a pair would tie under a comparison of
            // squares too and would prove nothing.
            if (!fresh && square(p) != square(it->second.first))
                std::tie(nearer, farther) = square(p) < square(it->second.first) ? std::pair{p, it->second.first}
                                                                                   : std::pair{it->second.first, p};
        }
    }
    ASSERT_NE(nearer, farther) << "no two squares with one root";

    std::vector<Monster*> crowd;
    for (int k = 0; k < 150; ++k)
        crowd.push_back(AddMonster(at + Vector3{0, 0, 4.0f + 0.01f * static_cast<float>(k)}));
    // The smaller square goes to the later entry. A search that compared squares would pick 140;
    // one that compares roots sees a tie and must keep 70.
    crowd[140]->PlaceAt(nearer);
    crowd[70]->PlaceAt(farther);
    Frames(1);
    EXPECT_EQ(unit->target.Get(), crowd[70]->gameObject()) << "the same distance, earlier in the pool";

    crowd[70]->hp = 0;
    Frames(2);
    EXPECT_EQ(unit->target.Get(), crowd[140]->gameObject()) << "the dead one is skipped";

    crowd[149]->PlaceAt(at + Vector3{1, 0, 0});
    Frames(1);
    EXPECT_EQ(unit->target.Get(), crowd[149]->gameObject()) << "the nearest in the last, short block";
}

TEST_F(UnitAttackTest, InTurnStepsThroughTheLiveMonstersAndWrapsToTheStart)
{
    StartEmptyBattle();
    Unit* unit = PlaceUnit(Entry(10011), 2, 2);
    board().attackType = 1;
    std::vector<Monster*> m;
    for (int i = 0; i < 4; ++i)
        m.push_back(AddMonster({-3.66f, 0, -2.0f + static_cast<float>(i)}));
    auto targets = [&](int frames) {
        std::vector<int> out;
        for (int f = 0; f < frames; ++f) {
            Frames(1);
            int index = -1;
            for (int i = 0; i < 4; ++i)
                if (unit->target.Get() == m[static_cast<std::size_t>(i)]->gameObject())
                    index = i;
            out.push_back(index);
        }
        return out;
    };
    // The cursor moves on before it picks, so the first target is entry 1 and not 0; eight frames
    // go round twice.
    EXPECT_THAT(targets(8), ::testing::ElementsAre(1, 2, 3, 0, 1, 2, 3, 0));
    // Inactive and out of hp are two ways of not being live, and the cursor must pass over both:
    // from 1 it skips 2 and 3 and lands on 0.
    m[2]->gameObject()->SetActive(false);
    m[3]->hp = 0;
    EXPECT_THAT(targets(4), ::testing::ElementsAre(1, 0, 1, 0));
    m[1]->hp = 0;
    Frames(1);
    EXPECT_THAT(targets(3), ::testing::ElementsAre(0, 0, 0)) << "a lone monster at entry 0 is still a target";
}

TEST_F(UnitAttackTest, InTurnNeverStopsFiringWhileMonstersLive)
{
    platform.frameTime = 0.1f;
    StartEmptyBattle();
    board().attackType = 1;
    Unit* unit = PlaceUnit(Entry(10011, 1, 2), 2, 2);
    std::vector<Monster*> m;
    for (int i = 0; i < 5; ++i)
        m.push_back(AddMonster({-3.66f, 0, -2.0f + static_cast<float>(i)}));
    // Kill from the highest entry down, so the cursor keeps running past the last live monster.
    int lastShot = 0;
    for (int frame = 1; frame <= 150; ++frame) {
        // Frame 30 kills entry 4, frame 60 entry 3, and so on to entry 0 at frame 150, the last
        // frame of the loop.
        if (frame % 30 == 0)
            m[static_cast<std::size_t>(5 - frame / 30)]->hp = 0;
        int before = unit->bulletCount;
        Frames(1);
        if (unit->bulletCount != before)
            lastShot = frame;
        if (!LiveMonsters().empty()) {
            // Speed 2 gives 3 / 2 / 5 = 0.3 s between shots, or three frames, so losing a target
            // may not cost the unit extra waiting. lastShot starts at 0, which holds the first
            // shot to the same limit.
            EXPECT_LE(frame - lastShot, 3) << "frame " << frame;
        }
    }
    EXPECT_TRUE(LiveMonsters().empty());
    std::vector<int> idle = ShotFrames(*unit, 10);
    EXPECT_TRUE(idle.empty()) << "with no monster on the field the unit does not fire";
    EXPECT_FALSE(unit->isTarget);
}

TEST_F(UnitAttackTest, SpreadReservesAQuarterOfEachMonster)
{
    StartEmptyBattle();
    board().attackType = 2;
    Monster* a = AddMonster({-3.66f, 0, 0}, 100);
    Monster* b = AddMonster({-3.66f, 0, 1}, 100);
    std::vector<Unit*> units;
    for (int w = 0; w < 4; ++w)
        units.push_back(PlaceUnit(Entry(10011, 10, 1), w, 0));
    Frames(1);
    // A quarter of 100 is 25, and the test is on what is already reserved: the third unit finds
    // 20, still below 25, and lifts it to 30; the fourth finds 30 and goes to b.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(units[static_cast<std::size_t>(i)]->target.Get(), a->gameObject()) << "unit " << i;
    EXPECT_EQ(units[3]->target.Get(), b->gameObject());
    EXPECT_FLOAT_EQ(a->addedDamage, 30);
    EXPECT_FLOAT_EQ(b->addedDamage, 10);

    // Targets are kept while they live, even when nearer monsters come.
    Monster* near = AddMonster(units[0]->gameObject()->position() + Vector3{0, 0, 1}, 100);
    Frames(3);
    EXPECT_EQ(units[0]->target.Get(), a->gameObject());
    EXPECT_FLOAT_EQ(near->addedDamage, 0);

    // When a dies its three units spread again, in creation order, over what has room.
    a->hp = 0;
    Frames(2);
    // b already has 10 reserved, so two more units bring it to 30, over its 25, and the third goes
    // to near. b comes first although near is closer, because spread follows the order of the
    // monsters and not their distance.
    EXPECT_EQ(units[0]->target.Get(), b->gameObject());
    EXPECT_EQ(units[1]->target.Get(), b->gameObject());
    EXPECT_EQ(units[2]->target.Get(), near->gameObject());
    EXPECT_FLOAT_EQ(b->addedDamage, 30);

    // Switching to nearest retargets within the same frame.
    board().attackType = 0;
    Frames(1);
    EXPECT_EQ(units[0]->target.Get(), near->gameObject());
}

TEST_F(UnitAttackTest, ResetDamageGivesBackAttackTimesUpgradeOnly)
{
    StartEmptyBattle();
    board().attackType = 2;
    board().upgrade[5] = 2;
    Monster* a = AddMonster({-3.66f, 0, 0}, 1000);
    // Speed class, speed 2: reserves 10 x 2 x 2 x 2 = 80 but gives back 10 x 2.
    Unit* unit = PlaceUnit(Entry(10016, 10, 2));
    Frames(1);
    ASSERT_FLOAT_EQ(a->addedDamage, 80);
    unit->ResetDamage();
    EXPECT_FLOAT_EQ(a->addedDamage, 60);

    Unit* idle = PlaceUnit(Entry(10011, 10, 1), 0, 0);
    // Switched off before a frame runs, so it has no chance to take a target and the 60 must stay
    // as it is.
    idle->gameObject()->SetActive(false);
    idle->ResetDamage();
    EXPECT_FLOAT_EQ(a->addedDamage, 60) << "a unit without a target gives nothing back";
}

TEST_F(UnitAttackTest, BossStagesTargetTheBossWhateverTheAttackType)
{
    for (int type : {0, 1, 2}) {
        engine.reset();
        SetUp();
        platform.frameTime = 0.1f;
        StartEmptyBattle(20);
        board().attackType = type;
        Unit* unit = PlaceUnit(Entry(10011, 10, 1));
        EXPECT_TRUE(ShotFrames(*unit, 5).empty()) << "no boss yet, no shot";
        Monster* boss = AddMonster({-3.66f, 0, 0}, 1e9f, 0, true);
        // A normal monster much nearer the unit (not something a boss stage spawns) is ignored.
        Monster* other = AddMonster(unit->gameObject()->position() + Vector3{0, 0, 1});
        // At speed 1 the interval is 0.6 s or six frames, so twelve frames hold the first shot and
        // one more.
        std::vector<int> shots = ShotFrames(*unit, 12);
        EXPECT_EQ(unit->target.Get(), boss->gameObject()) << "type " << type;
        EXPECT_EQ(shots.size(), 2u) << "type " << type;
        // No damage is reserved even under type 2, so a boss is not limited to a quarter of its
        // hp.
        EXPECT_FLOAT_EQ(boss->addedDamage, 0);
        EXPECT_FLOAT_EQ(other->addedDamage, 0);
    }
}

TEST_F(UnitAttackTest, ADyingTargetIsDroppedAndItsShotPutAway)
{
    platform.frameTime = 0.1f;
    StartEmptyBattle();
    // Far enough that the shot is still in flight after a frame.
    Monster* m = AddMonster({-3.66f, 0, 12});
    Unit* unit = PlaceUnit(Entry(10011, 10, 1));
    Frames(1);
    GameObject* shot = unit->bullets[0].Get();
    ASSERT_TRUE(shot->activeSelf());
    m->hp = 0;
    // The unit lets go of its target in the first frame after the death; the shot is checked one
    // frame later, after it has had a turn to see that its target is gone.
    Frames(1);
    EXPECT_FALSE(unit->isTarget);
    EXPECT_FALSE(unit->target);
    Frames(1);
    EXPECT_FALSE(shot->activeSelf());
    EXPECT_FALSE(unit->bullets[1]->activeSelf()) << "no shot at a dying monster";
}

} // namespace
} // namespace rd
