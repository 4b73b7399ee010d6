/*
 * Subscribes recording listeners to the battle's announcements, drives battles frame by frame and
 * compares what was heard with the expected lines. Hearing turns each event it overrides into
 * text, so one list shows both order and values, while HitTally sums the damage per monster. Both
 * subscribe through a member as they are constructed, so a listener made after StartBattle records
 * only what comes later. The tests cover delivery while listeners come and go, the order at a
 * stage's end, a boss's death, a lost run and the damage of hits.
 */
#include "battle/BattleEvents.h"
#include "core/SettingsStore.h"
#include "data/SaveData.h"
#include "support/PlayFixture.h"

#include <gmock/gmock.h>

#include <fmt/format.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace rd {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Writes what it hears as lines, in the order it hears them.
class Hearing : public BattleListener {
public:
    std::vector<std::string> lines;
    // Runs when a stage is cleared, after the line is written.
    std::function<void()> onCleared;

    void OnSaveRun(const SaveData& save) override { lines.push_back(fmt::format("save {}", save.stage)); }
    void OnAdBreak(std::int32_t stage) override { lines.push_back(fmt::format("ad break {}", stage)); }
    void OnAutoPlayStopped(std::int32_t stage) override { lines.push_back(fmt::format("auto stopped {}", stage)); }
    void OnStageCleared(std::int32_t stage) override
    {
        lines.push_back(fmt::format("cleared {}", stage));
        if (onCleared)
            onCleared();
    }
    void OnStageStarted(const MonsterManager& stages) override
    {
        lines.push_back(fmt::format("started {}", stages.stageNumber));
    }
    void OnBossSpawned(const Monster& boss) override { lines.push_back(fmt::format("boss {}", boss.hp)); }
    void OnMonsterKilled(const MonsterManager& stages, const Kill& kill) override
    {
        // The score is read while the kill is being announced, so the line also shows whether the
        // coins were already added to it.
        lines.push_back(fmt::format("kill boss={} coins={} named={} score={}", kill.boss, kill.coins,
                                    kill.monster != nullptr, stages.score));
    }
    void OnRunLost() override { lines.push_back("lost"); }

private:
    // Declared last, so it is built after lines and onCleared and destroyed before them: the
    // subscription ends while both still exist.
    BattleEvents::Subscription events{*this};
};

class BattleEventsTest : public PlayFixture {};

TEST_F(BattleEventsTest, ListenersHearInTheOrderTheyCameAndOneThatLeavesHearsNoMore)
{
    auto first = std::make_unique<Hearing>();
    auto second = std::make_unique<Hearing>();
    auto third = std::make_unique<Hearing>();
    std::unique_ptr<Hearing> late;
    std::vector<std::string> order;
    first->onCleared = [&] { order.push_back("first"); };
    // The second, as it hears, sends the third away and brings a new one.
    second->onCleared = [&] {
        order.push_back("second");
        third.reset();
        // This callback runs again in the next announcement; without the check it would replace
        // late with a new listener just when late is due to hear.
        if (!late) {
            late = std::make_unique<Hearing>();
            late->onCleared = [&] { order.push_back("late"); };
        }
    };
    third->onCleared = [&] { order.push_back("third"); };

    // The third is gone before its turn comes, so it hears nothing, and the listener made during
    // this announcement has to wait for the next one.
    BattleEvents::Announce(&BattleListener::OnStageCleared, 1);
    EXPECT_THAT(order, ElementsAre("first", "second"));
    order.clear();
    BattleEvents::Announce(&BattleListener::OnStageCleared, 2);
    EXPECT_THAT(order, ElementsAre("first", "second", "late"));
}

TEST_F(BattleEventsTest, AStageEndAnnouncesTheSaveTheAdBreakTheClearedAndTheNextStageInOrder)
{
    // Stage, auto play on, what is heard.
    const std::vector<std::tuple<int, bool, std::vector<std::string>>> table{
        {9, false, {"cleared 9", "started 10"}},
        {10, false, {"save 11", "cleared 10", "started 11"}},
        {49, true, {"save 50", "cleared 49", "started 50"}},
        {50, false, {"save 51", "ad break 50", "cleared 50", "started 51"}},
        {50, true, {"save 51", "ad break 50", "auto stopped 50", "cleared 50", "started 51"}},
        {55, true, {"save 56", "cleared 55", "started 56"}},
        {60, true, {"save 61", "ad break 60", "auto stopped 60", "cleared 60", "started 61"}},
    };
    for (const auto& [stage, autoPlay, expected] : table) {
        // Each row gets a new engine, so auto play, the stage and the listeners of the row before
        // have no part in it.
        engine.reset();
        SetUp();
        // An entry left by an earlier row would make the HasKey check below pass without a save in
        // this one.
        SettingsStore::DeleteKey("SaveFile");
        StartBattle(stage);
        HoldFire();
        Hearing hearing;
        stages().isAuto = autoPlay;
        ClearStage();
        // Kills and bosses vary with the stage; the table is only about the order of the
        // announcements at its end.
        std::erase_if(hearing.lines, [](const std::string& line) { return line.starts_with("kill") || line.starts_with("boss"); });
        EXPECT_THAT(hearing.lines, ElementsAreArray(expected)) << "stage " << stage << " auto " << autoPlay;
        // The save names the stage to go on with, so clearing 10 gives "save 11"; the row for
        // stage 9 expects none and must leave the key absent.
        EXPECT_EQ(SettingsStore::HasKey("SaveFile"), stage >= 10) << "the saving service kept stage " << stage;
        if (stage % 10 == 0) {
            EXPECT_EQ(menu().labelMode->text(), "NEXT") << "the battle screen heard the ad break";
        }
    }
}

TEST_F(BattleEventsTest, ABossComesAndDiesWithItsCoinsAndAMonsterAtTheEndLosesTheRunOnce)
{
    StartBattle(20, 500);
    HoldFire();
    Hearing hearing;
    PressNext();
    ASSERT_TRUE(RunUntil([&] { return !LiveMonsters().empty(); }));
    // The boss line was written at the spawn, so it keeps the 400 hit points although they are set
    // to 0 here.
    LiveMonsters()[0]->hp = 0;
    Frames(1);
    // The battle was started with 500 and the boss brings 200 coins, so a score of 700 in the kill
    // line means the score is raised before the kill is announced.
    EXPECT_THAT(hearing.lines, ElementsAre("boss 400", "kill boss=true coins=200 named=true score=700", "save 21",
                                           "cleared 20", "started 21"));

    hearing.lines.clear();
    PressNext();
    ASSERT_TRUE(RunUntil([&] { return menu().isEnd; }, 60 * 120));
    // Another 60 frames after the end give a second "lost", or a kill of a monster put away, time
    // to show up.
    Frames(60);
    EXPECT_THAT(hearing.lines, ElementsAre("lost")) << "the other monsters are put away with the run";
}

// Adds up what every hit says it took off each monster.
class HitTally : public BattleListener {
public:
    std::map<const Monster*, double> taken;
    int hits = 0;

    void OnMonsterHit(const Monster& monster, float damage) override
    {
        // Summed in double, so that adding many small float damages to a large total loses little.
        taken[&monster] += static_cast<double>(damage);
        ++hits;
    }

private:
    BattleEvents::Subscription events{*this};
};

TEST_F(BattleEventsTest, EveryHitAnnouncesTheDamageItTookOffItsMonster)
{
    // A boss against a full board of every class, upgraded so that summons areas come often:
    // projectiles, splash and summons areas, poison.
    StartBattle(200);
    player().totalCoin = 1'000'000'000;
    board().upgrade.fill(50);
    for (int k = 0; k < 24; ++k)
        board().OnRandomSelect();
    HitTally tally;
    PressNext();
    // Stops with the boss below half its hit points but still alive, so there is much damage to
    // compare and a remaining value to compare it with.
    ASSERT_TRUE(RunUntil([&] {
        const std::vector<Monster*> live = LiveMonsters();
        return !live.empty() && live[0]->hp < 0.5f * live[0]->maxHp;
    }));
    ASSERT_GT(tally.hits, 100);
    int checked = 0;
    for (Monster* m : LiveMonsters()) {
        // Only hits lower hit points; a Death skill's kill is a kill, not a hit.
        if (m->hp <= 0 || m->hp == m->maxHp)
            continue;
        // The tolerance grows with the monster, because its hit points are a float lowered hit by
        // hit: a maximum of 10000 allows a difference of 1.
        EXPECT_NEAR(tally.taken[m], static_cast<double>(m->maxHp - m->hp), 1e-4 * static_cast<double>(m->maxHp));
        ++checked;
    }
    // Fails the test if the loop skipped all monsters and so compared nothing.
    EXPECT_GT(checked, 0);
}

} // namespace
} // namespace rd
