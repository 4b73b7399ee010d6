#include "app/HeadlessRunner.h"
#include "app/RunSummary.h"
#include "core/Debug.h"

#include <gtest/gtest.h>

namespace rd {
namespace {

// Guards the balance table of the README: a change to the catalogue or the monsters' speed that
// throws the stage the bots reach far off fails here. The runs are few and the good bot's are
// capped, so that this stays quick under the sanitizers.
RunSummary Play(Bot::Skill skill, int runs, int untilStage)
{
    Debug::SetEcho(false);
    RunSummary summary;
    for (int run = 0; run < runs; ++run) {
        HeadlessRunner::Options options;
        options.seed = 1 + static_cast<std::uint32_t>(run);
        options.speed = 3;
        options.skill = skill;
        options.untilStage = untilStage;
        summary.Add(HeadlessRunner::Run(options));
    }
    return summary;
}

TEST(BalanceTest, AFirstTimePlayerGetsWellPastStageTenButNotFar)
{
    RunSummary novice = Play(Bot::Skill::Novice, 3, 0);
    EXPECT_GT(novice.StagePercentile(0), 10) << novice.ToJson();
    EXPECT_GE(novice.StagePercentile(50), 20) << novice.ToJson();
    EXPECT_LE(novice.StagePercentile(50), 45) << novice.ToJson();
}

TEST(BalanceTest, AGoodPlayerHoldsOutToStageSixty)
{
    RunSummary good = Play(Bot::Skill::Good, 2, 60);
    EXPECT_EQ(good.StagePercentile(0), 60) << good.ToJson();
}

TEST(RunSummaryTest, PercentilesByNearestRank)
{
    RunSummary summary;
    EXPECT_EQ(summary.StagePercentile(50), 0);
    EXPECT_EQ(summary.MeanScore(), 0);
    for (int stage : {7, 3, 10, 1, 5, 9, 2, 8, 4, 6}) {
        HeadlessRunner::Result run;
        run.stage = stage;
        run.score = 10 * stage;
        summary.Add(run);
    }
    struct Case {
        int p;
        int stage;
    };
    for (Case c : {Case{0, 1}, Case{10, 1}, Case{11, 2}, Case{50, 5}, Case{90, 9}, Case{100, 10}})
        EXPECT_EQ(summary.StagePercentile(c.p), c.stage) << c.p;
    EXPECT_DOUBLE_EQ(summary.MeanScore(), 55);
    EXPECT_EQ(summary.runs(), 10);
    std::string json = summary.ToJson();
    EXPECT_EQ(json.rfind(R"({"runs":10,"p10":1,"median":5,"p90":9,"meanScore":55.0,"wallSeconds":)", 0), 0u) << json;
}

TEST(RunSummaryTest, TheRunnersLineKeepsItsKeys)
{
    HeadlessRunner::Result run;
    run.stage = 12;
    run.ended = true;
    EXPECT_EQ(run.ToJson(), R"({"stage":12,"score":0,"coins":0,"units":0,"frames":0,"gameSeconds":0.000,"wallSeconds":0.000,"ended":true})");
}

} // namespace
} // namespace rd
