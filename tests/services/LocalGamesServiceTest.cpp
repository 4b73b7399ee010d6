/*
 * Checks which achievement reports the local games service keeps, how it handles a damaged
 * achievements file, and when it answers a sign-in. The tests drive the service through the
 * fixture's shared pointer and compare the results with files in the platform's data folder and
 * lines in the debug log. Signing in takes initialisation first and then a frame, because the
 * answer comes while frames run.
 */
#include "core/Platform.h"
#include "ServicesFixture.h"

#include <cmath>
#include <filesystem>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace rd {
namespace {

class LocalGamesServiceTest : public ServicesFixture {
protected:
    // Initialised and, on request, signed in, the way the games manager leaves it.
    void Ready(bool signIn)
    {
        games->Initialize({.savedGames = true});
        if (signIn) {
            games->Authenticate(nullptr);
            Frames(1);
            ASSERT_TRUE(games->IsAuthenticated());
        }
    }
    bool Exists(const char* name) const { return std::filesystem::exists(platform.DataFolder() / name); }
};

TEST_F(LocalGamesServiceTest, OnlyFullReportsWhileSignedInAreKeptAndSurviveANewEngine)
{
    Ready(false);
    games->ReportProgress("CgkI_stage_10", 100.0);
    Ready(true);
    games->ReportProgress("CgkI_stage_20", 99.9);
    games->ReportProgress("CgkI_stage_30", std::nan(""));
    // Reported twice on purpose: the file below still holds a single entry for this id.
    games->ReportProgress("CgkI_stage_40", 100.0);
    games->ReportProgress("CgkI_stage_40", 100.0);
    // Reports() counts calls, not unlocks: one before sign-in, one at 99.9, one NaN and two full
    // ones make 5, though just one id is kept.
    EXPECT_EQ(games->Reports().size(), 5u);
    EXPECT_EQ(nlohmann::json::parse(*platform.ReadDataFile("achievements.json")),
              nlohmann::json({{"CgkI_stage_40", true}}));

    // The old engine goes before its successor is built on the same platform, whose data folder
    // carries the file across. The new service is initialised but not signed in, so the unlock is
    // readable without signing in.
    engine.reset();
    engine = std::make_unique<Engine>(platform);
    UseServices(std::make_shared<LocalGamesService>(), ads);
    Ready(false);
    EXPECT_TRUE(games->IsUnlocked("CgkI_stage_40"));
    for (const char* id : {"CgkI_stage_10", "CgkI_stage_20", "CgkI_stage_30"})
        EXPECT_FALSE(games->IsUnlocked(id)) << id;
}

TEST_F(LocalGamesServiceTest, DamagedFileIsMovedAsideAndTheServiceStartsEmpty)
{
    const std::vector<std::pair<std::string, std::string>> cases{
        {"", "not valid JSON"},
        {"{\"CgkI_stage_10\": tr", "not valid JSON"},
        {"[\"CgkI_stage_10\"]", "not a JSON object"},
        {"{\"CgkI_stage_10\": 1}", "value of \"CgkI_stage_10\" is not true or false"},
    };
    // Each damaged file gets a copy of its own: none overwrites an earlier one.
    int copy = 0;
    for (const auto& [text, reason] : cases) {
        Debug::Clear();
        std::string aside = fmt::format("achievements.json.damaged-{}", ++copy);
        // The text has to be on disk before Ready() initialises the new service.
        ASSERT_TRUE(platform.WriteDataFile("achievements.json", text));
        UseServices(std::make_shared<LocalGamesService>(), ads);
        Ready(true);
        EXPECT_TRUE(Debug::Contains("Achievements file achievements.json is damaged (" + reason +
                                        "); moved it aside to " + aside + ", starting with no achievements",
                                    Debug::Level::Error))
            << text;
        EXPECT_FALSE(games->IsUnlocked("CgkI_stage_10")) << text;
        EXPECT_FALSE(Exists("achievements.json")) << text;
        EXPECT_EQ(platform.ReadDataFile(aside), text);

        // The next unlock starts a fresh file and leaves the damaged one alone.
        games->ReportProgress("CgkI_stage_20", 100.0);
        EXPECT_EQ(nlohmann::json::parse(*platform.ReadDataFile("achievements.json")),
                  nlohmann::json({{"CgkI_stage_20", true}}));
        EXPECT_EQ(platform.ReadDataFile(aside), text);
        // Removes the fresh file, so that the next case's text does not meet this case's unlock.
        std::filesystem::remove(platform.DataFolder() / "achievements.json");
    }
    // Copies count from 1 and cases from 0: damaged-1 must still hold the text of cases[0] after
    // all later cases ran.
    for (int n = 1; n <= copy; ++n)
        EXPECT_EQ(platform.ReadDataFile(fmt::format("achievements.json.damaged-{}", n)), cases[n - 1].first);
}

TEST_F(LocalGamesServiceTest, SignInBeforeInitialiseFailsAndAnAnswerOutlivingTheServiceIsDropped)
{
    bool answered = false;
    bool success = true;
    games->Authenticate([&](bool ok) {
        answered = true;
        success = ok;
    });
    // Even a failing sign-in answers in a later frame, not inside the call.
    EXPECT_FALSE(answered);
    Frames(1);
    EXPECT_TRUE(answered);
    EXPECT_FALSE(success);
    EXPECT_TRUE(Debug::Contains("Games service: sign-in before the service was initialised", Debug::Level::Error));

    answered = false;
    Ready(false);
    games->Authenticate([&](bool) { answered = true; });
    // Drops the references held by the fixture and the game info while the answer is still due;
    // the next frame must not run the callback. From here on games is null.
    UseServices(nullptr, ads);
    Frames(1);
    EXPECT_FALSE(answered);
}

} // namespace
} // namespace rd
