/*
 * Runs stages frame by frame and checks how monsters walk, take poison, die and come back from the
 * pool. Path computes the ideal ground route from the waypoints, independent of frame length, and
 * the parameterised walk test holds a monster's position against it in each frame until the run
 * ends. Tests that need exact hit points, or a monster that survives its walk, call HoldFire
 * before the monster comes. Game speed and frame time are set separately, so a test can tell
 * battle time from real time.
 */
#include "core/Format.h"
#include "core/Time.h"
#include "support/PlayFixture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace rd {
namespace {

// The path a monster takes, on the ground: straight legs, each ending where the next waypoint is
// within reach (0.1), as the walk would be with infinitely short frames.
struct Path {
    // Starts with the monster's own place, followed by one stopping point for each waypoint, all
    // at height 0.
    std::vector<Vector3> corners;

    Path(Vector3 from, const std::vector<Vector3>& waypoints)
    {
        corners.push_back(Flat(from));
        for (Vector3 w : waypoints) {
            // The next leg starts where the last one stopped, not at the waypoint itself: a
            // waypoint 5 away ends its leg at 4.9. Each waypoint must lie more than 0.1 from the
            // corner before it, or the leg would point backwards.
            Vector3 here = corners.back();
            Vector3 leg = Flat(w) - here;
            corners.push_back(here + leg.Normalized() * (leg.Magnitude() - 0.1f));
        }
    }
    static Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }
    double Length() const
    {
        double sum = 0;
        for (std::size_t i = 1; i < corners.size(); ++i)
            sum += Vector3::Distance(corners[i - 1], corners[i]);
        return sum;
    }
    // Where a monster stands once it has walked this far.
    Vector3 At(double walked) const
    {
        // Uses up whole legs until the rest falls inside one. With legs of 4.9 and 3, a walk of 6
        // leaves 1.1 on the second leg, so the point lies about 37% along it.
        for (std::size_t i = 1; i < corners.size(); ++i) {
            double leg = Vector3::Distance(corners[i - 1], corners[i]);
            if (walked <= leg)
                return Vector3::Lerp(corners[i - 1], corners[i], static_cast<float>(walked / leg));
            walked -= leg;
        }
        // Beyond the last leg the position stays at the final corner.
        return corners.back();
    }
};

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
    // Five frames of 0.05 s are a quarter second, so moveSpeed is a distance per second at game
    // speed 1.
    EXPECT_NEAR(atSpeedOne, 0.25f * m->moveSpeed, 0.02f);

    board().SetGameTime(2);
    Vector3 before = m->gameObject()->position();
    Frames(5);
    EXPECT_NEAR(Vector3::Distance(before, m->gameObject()->position()), 2 * atSpeedOne, 0.04f);

    m->hp = 0;
    Frames(1);
    EXPECT_TRUE(m->isDie);
    EXPECT_EQ(m->gameObject()->tag, "Untagged");
    // The speed is still 2, yet the shrinking lasts a quarter of a real second: the monster is
    // still shown 0.2 s after the frame of its death and hidden by 0.3 s.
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
    // Two frames are enough for a death to be noticed; a story boss's must leave the counters read
    // above as they were.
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
    // A second dose on a poisoned monster is ignored: it neither bites at once nor replaces the 3
    // a tick, or the hit points would not go on to 94 and 91.
    m->Poison(10);
    EXPECT_FLOAT_EQ(m->hp, 97);
    Frames(10);
    EXPECT_FLOAT_EQ(m->hp, 94);
    Frames(10);
    EXPECT_FLOAT_EQ(m->hp, 91);
}

TEST_F(MonsterTest, PoisonTicksOnceAGameSecondAtEveryFrameRate)
{
    for (float frameTime : {1 / 144.0f, 1 / 60.0f, 1 / 20.0f, 1 / 10.0f}) {
        SCOPED_TRACE(std::to_string(frameTime) + " s frames");
        TearDown();
        SetUp();
        platform.frameTime = frameTime;
        // The stage's only monster, standing still: the run goes on.
        StartBattle(1);
        HoldFire();
        board().SetGameTime(3);
        Monster* m = NextAndFirstMonster();
        // Standing still keeps it from reaching the end and losing the run within the eighteen
        // game seconds.
        m->moveSpeed = 0;
        m->hp = 1000;
        m->Poison(1);
        // Eighteen game seconds: a tick at once and one a game second after it.
        int frames = static_cast<int>(std::lround(6 / frameTime));
        Frames(frames);
        float gameSeconds = static_cast<float>(frames) * 3 * frameTime;
        // At 60 frames a second, 360 frames at speed 3 make 18 game seconds, hence 19 ticks of 1
        // with the immediate one. The tolerance of one tick covers a last tick that falls just
        // before or after the final frame.
        EXPECT_NEAR(1000 - m->hp, 1 + std::floor(gameSeconds), 1.0f);
    }
}

TEST_F(MonsterTest, AReusedMonsterStartsAFreshLife)
{
    Monster* m = FirstMonster(1);
    float full = m->maxMoveSpeed;
    // From here each line leaves a trace on the monster (slowed, iced, poisoned, damage reserved)
    // that its next life must not inherit.
    m->moveSpeed = full * 0.2f;
    m->ShowIce();
    m->Poison(0.5f);
    m->addedDamage = 7;
    ClearStage();
    ASSERT_EQ(stages().stageNumber, 2);
    Monster* again = NextAndFirstMonster();
    // The checks below mean something only if the same object comes back, so the test stops here
    // if another one does.
    ASSERT_EQ(again, m) << "pool entry 0 serves again";
    EXPECT_FLOAT_EQ(again->moveSpeed, full);
    EXPECT_FALSE(again->objIce->activeSelf());
    EXPECT_FALSE(again->poisonSkull->activeSelf());
    EXPECT_FALSE(again->isPoison);
    EXPECT_FLOAT_EQ(again->addedDamage, 0);
    // The hit points are those of stage 2, not what the poison left over.
    EXPECT_FLOAT_EQ(again->hp, 2);
    EXPECT_EQ(again->gameObject()->tag, "Monster");
}

TEST_F(MonsterTest, ReachingWaypointZeroEndsOnlyAReversedWalk)
{
    Monster* m = FirstMonster(3);
    // Just short of waypoint 0: a forward monster turns towards waypoint 1.
    m->gameObject()->SetPosition(stages().pos[0]->position() + Vector3{0, 0, 0.05f});
    // posCount is the index of the waypoint the monster is heading for, and 0.05 is within the
    // reach of 0.1, so the waypoint counts as reached at once.
    m->posCount = 0;
    Frames(2);
    EXPECT_EQ(m->posCount, 1);
    EXPECT_FALSE(menu().isEnd);

    m->isReverse = true;
    m->gameObject()->SetPosition(stages().pos[0]->position() + Vector3{0, 0, 0.05f});
    // Walking in reverse, the index counts down, so waypoint 0 is the last one and reaching it
    // loses the run.
    m->posCount = 0;
    Frames(1);
    EXPECT_TRUE(menu().isEnd);
}

// One walk of the table: a direction, a game speed and the frame times, used in turn.
struct WalkCase {
    bool reversed;
    int speed;
    std::vector<float> frames;
};

class MonsterWalkTest : public MonsterTest, public ::testing::WithParamInterface<WalkCase> {};

// The monster's place is compared with the path in each frame, not just at the end. A walk that
// dropped the rest of a frame's distance at a corner would fall behind the expected distance, most
// clearly with long frames and high speeds.
TEST_P(MonsterWalkTest, WalksThePathInGameTimeAndOnAnEmptyBoardLosesTheRun)
{
    const WalkCase& c = GetParam();
    StartBattle(5);
    HoldFire();
    board().SetGameTime(c.speed);
    Monster* m = NextAndFirstMonster();
    std::vector<Vector3> waypoints;
    for (int i = 0; i < 4; ++i)
        waypoints.push_back(stages().pos[static_cast<std::size_t>(c.reversed ? 3 - i : i)]->position());
    // A reversed walk starts at the end point and heads for waypoint 3 first, matching the order
    // in which the waypoints were gathered.
    if (c.reversed) {
        m->isReverse = true;
        m->posCount = 3;
        m->gameObject()->SetPosition(stages().endPoint->position());
    }
    // Built only now, since the path begins at the monster's final starting place.
    Path path(m->gameObject()->position(), waypoints);

    double walked = 0;
    bool held = true;
    // Stops at the first departure from the path, so one error is not reported for all later
    // frames; the frame limit ends the test if the monster never arrives.
    for (std::size_t f = 0; held && f < 20000; ++f) {
        platform.frameTime = c.frames[f % c.frames.size()];
        Frames(1);
        // A frame of 0.05 s at speed 2 adds a tenth of maxMoveSpeed.
        walked += static_cast<double>(platform.frameTime) * c.speed * m->maxMoveSpeed;
        // Left before the comparison, because the last frame may carry the distance beyond the
        // path's length, which the check below would reject.
        if (menu().isEnd)
            break;
        Vector3 at = Path::Flat(m->gameObject()->position());
        held = Vector3::Distance(at, path.At(walked)) < 2e-3f && walked < path.Length() + 1e-3;
        EXPECT_TRUE(held) << "frame " << f << ": walked " << walked << " of " << path.Length()
                          << ", off the path by " << Vector3::Distance(at, path.At(walked));
    }
    // The run ends in the frame that takes the first monster through.
    EXPECT_TRUE(menu().isEnd);
    float longest = *std::max_element(c.frames.begin(), c.frames.end());
    EXPECT_GE(walked, path.Length() - 1e-3);
    // The end may come at most one frame late: with frames of 0.1 s at speed 3, that is 0.3 times
    // maxMoveSpeed.
    EXPECT_LT(walked, path.Length() + 1e-3 + longest * c.speed * m->maxMoveSpeed);
}

// Frame times from 144 down to 10 frames a second, and one that jitters between them.
std::vector<WalkCase> WalkCases()
{
    const std::vector<std::vector<float>> frameTimes = {
        {1 / 144.0f}, {1 / 60.0f}, {1 / 30.0f}, {1 / 20.0f}, {1 / 10.0f},
        {1 / 144.0f, 1 / 10.0f, 1 / 45.0f, 1 / 20.0f, 1 / 90.0f, 1 / 12.0f}};
    // Two directions, three speeds and six lists of frame times make 36 walks.
    std::vector<WalkCase> out;
    for (bool reversed : {false, true})
        for (int speed = 1; speed <= 3; ++speed)
            for (const auto& frames : frameTimes)
                out.push_back({reversed, speed, frames});
    return out;
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, MonsterWalkTest, ::testing::ValuesIn(WalkCases()),
                         [](const ::testing::TestParamInfo<WalkCase>& info) {
                             const WalkCase& c = info.param;
                             // Test names must be unique and made of letters, digits or
                             // underscores, so the rate is rounded to a whole number, as in
                             // ForwardX1At144fps. All lists with several times are called
                             // Jittering, so a second such list would clash with the first.
                             std::string fps = c.frames.size() > 1
                                                   ? "Jittering"
                                                   : std::to_string(std::lround(1 / c.frames[0])) + "fps";
                             return std::string(c.reversed ? "Reversed" : "Forward") + "X" +
                                    std::to_string(c.speed) + "At" + fps;
                         });

} // namespace
} // namespace rd
