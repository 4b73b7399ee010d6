/*
 * Checks where a config value comes from: an override given to Set, then config.json in the
 * resource roots, then the built-in values. Each test points Resources at the packaged folder or
 * at a config it writes itself, then reads through GameConfig or GPGSIds. GameConfig is static
 * state shared by the whole process, so it is reset around each test and between table rows.
 * Problems in the file are expected as log lines, with usable values still returned.
 */
#include "core/Debug.h"
#include "core/Platform.h"
#include "core/Resources.h"
#include "services/GPGSIds.h"
#include "services/GameConfig.h"
#include "support/EngineFixture.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

namespace rd {
namespace {

namespace fs = std::filesystem;

class GameConfigTest : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        // Drops values and overrides that an earlier test in the same process may have left
        // behind.
        GameConfig::Reset();
    }
    void TearDown() override
    {
        GameConfig::Reset();
        EngineFixture::TearDown();
    }

    // Looks at the level only, so a test can demand that nothing at all was logged at it, whatever
    // the text.
    bool HasLine(Debug::Level level) const
    {
        for (const Debug::Line& line : Debug::Lines())
            if (line.level == level)
                return true;
        return false;
    }

    // A resource folder holding config.json with the text, or no config at all.
    void UseConfig(const std::optional<std::string>& text)
    {
        fs::path root = platform.DataFolder() / "resources";
        fs::create_directories(root);
        // With nullopt nothing is written, but a config.json from an earlier call is not removed
        // either.
        if (text)
            std::ofstream(root / "config.json", std::ios::binary) << *text;
        Resources::SetRoots({root});
    }
};

TEST_F(GameConfigTest, PackagedConfigHoldsEveryServiceIdUnderItsOwnName)
{
    // The file is also parsed here directly, so the ids are compared with its real content and not
    // with what GameConfig made of it.
    std::ifstream in(fs::path(RD_RESOURCE_DIR) / "config.json");
    nlohmann::json file = nlohmann::json::parse(in);
    Resources::SetRoots({RD_RESOURCE_DIR});
    GameConfig::Load();

    using Id = std::string (*)();
    // Pairs each accessor with the key it must read, so an accessor wired to a neighbour's key
    // shows up as a mismatch.
    const std::vector<std::pair<Id, const char*>> ids{
        {GPGSIds::achievement_stage_10, "achievement_stage_10"},
        {GPGSIds::achievement_stage_20, "achievement_stage_20"},
        {GPGSIds::achievement_stage_30, "achievement_stage_30"},
        {GPGSIds::achievement_stage_40, "achievement_stage_40"},
        {GPGSIds::achievement_stage_50, "achievement_stage_50"},
        {GPGSIds::achievement_stage_60, "achievement_stage_60"},
        {GPGSIds::achievement_stage_70, "achievement_stage_70"},
        {GPGSIds::achievement_stage_80, "achievement_stage_80"},
        {GPGSIds::achievement_stage_90, "achievement_stage_90"},
        {GPGSIds::achievement_stage_100, "achievement_stage_100"},
        {GPGSIds::event_collect_1000_coins, "event_collect_1000_coins"},
        {GPGSIds::event_collect_2000_coins, "event_collect_2000_coins"},
        {GPGSIds::event_collect_3000_coins, "event_collect_3000_coins"},
        {GPGSIds::event_collect_4000_coins, "event_collect_4000_coins"},
        {GPGSIds::event_collect_5000_coins, "event_collect_5000_coins"},
        {GPGSIds::event_collect_6000_coins, "event_collect_6000_coins"},
        {GPGSIds::event_collect_7000_coins, "event_collect_7000_coins"},
        {GPGSIds::event_collect_8000_coins, "event_collect_8000_coins"},
        {GPGSIds::event_collect_9000_coins, "event_collect_9000_coins"},
        {GPGSIds::event_collect_10000_coins, "event_collect_10000_coins"},
        {GPGSIds::leaderboard_score, "leaderboard_score"},
    };
    // Two keys sharing one id would pass the comparison with the file; the set then ends up
    // smaller than the list and gives them away.
    std::set<std::string> distinct;
    for (auto [id, name] : ids) {
        ASSERT_TRUE(file.contains(name)) << name;
        EXPECT_EQ(id(), file[name].get<std::string>()) << name;
        EXPECT_FALSE(id().empty()) << name;
        distinct.insert(id());
    }
    EXPECT_EQ(distinct.size(), ids.size());

    // Checking both ends catches a reversed or shifted array: stage 10 comes first, stage 100
    // last.
    std::array<std::string, 10> stages = GPGSIds::StageAchievements();
    EXPECT_EQ(stages.front(), GPGSIds::achievement_stage_10());
    EXPECT_EQ(stages.back(), GPGSIds::achievement_stage_100());

    // The two pages may be absent from the file and still be non-empty, since they are then
    // derived from serverUrl.
    for (const char* key : {"adGameId", "storePage", "socialPage", "serverUrl"})
        EXPECT_FALSE(GameConfig::Get(key).empty()) << key;
    EXPECT_TRUE(GameConfig::Get("serverUrl").ends_with('/'));
    // A key left out of the file would log a warning and use its built-in value, so silence shows
    // that the packaged file is complete.
    EXPECT_FALSE(HasLine(Debug::Level::Warning));
    EXPECT_FALSE(HasLine(Debug::Level::Error));
}

TEST_F(GameConfigTest, MissingOrDamagedConfigFallsBackToBuiltInValues)
{
    struct Case {
        const char* name;
        std::optional<std::string> text;
        std::string line;
        Debug::Level level;
    };
    // The missing case has to stay first, because UseConfig does not delete the file a previous
    // case wrote.
    const std::vector<Case> cases{
        {"missing", std::nullopt, "Game config is missing or empty; using the built-in values", Debug::Level::Error},
        {"empty", "", "Game config is missing or empty; using the built-in values", Debug::Level::Error},
        {"garbage", "{\"adGameId\": ", "Game config is not a JSON object; using the built-in values",
         Debug::Level::Error},
        {"array", "[\"adGameId\", \"1\"]", "Game config is not a JSON object; using the built-in values",
         Debug::Level::Error},
        {"number value", "{\"adGameId\": 42}", "Game config value of \"adGameId\" is not a string; ignored",
         Debug::Level::Error},
        {"key left out", "{\"adGameId\": \"3051417\"}",
         "Game config has no \"achievement_stage_10\"; using the built-in value", Debug::Level::Warning},
    };
    for (const Case& c : cases) {
        GameConfig::Reset();
        // The missing and empty cases expect the same line, so without clearing the log the second
        // could pass on the first one's output.
        Debug::Clear();
        UseConfig(c.text);
        GameConfig::Load();
        EXPECT_TRUE(Debug::Contains(c.line, c.level)) << c.name;
        // The same id is right for each row: the number 42 is ignored in favour of the built-in
        // value, and the last row's file names that very id.
        EXPECT_EQ(GameConfig::Get("adGameId"), "3051417") << c.name;
        EXPECT_EQ(GPGSIds::achievement_stage_10(), "CgkI_stage_10") << c.name;
        EXPECT_EQ(GameConfig::Get("serverUrl"), "http://127.0.0.1:15003/") << c.name;
    }
}

TEST_F(GameConfigTest, ConfiguredValuesWinOverBuiltInOnesAndOverridesWinOverBoth)
{
    UseConfig(R"({"serverUrl": "http://10.0.0.7:9000/", "storePage": "https://example.invalid/other"})");
    // Set is called before anything has been loaded, so this also covers an override that arrives
    // ahead of the file.
    GameConfig::Set("storePage", "https://example.invalid/from-command-line");
    // The first Get loads the config; the override set before it survives.
    EXPECT_EQ(GameConfig::Get("serverUrl"), "http://10.0.0.7:9000/");
    EXPECT_EQ(GameConfig::Get("storePage"), "https://example.invalid/from-command-line");
    // An explicit reload must not put the file's storePage back over the override.
    GameConfig::Load();
    EXPECT_EQ(GameConfig::Get("storePage"), "https://example.invalid/from-command-line");

    // Reset forgets the override as well, so the next Get loads the file again and its own value
    // appears.
    GameConfig::Reset();
    EXPECT_EQ(GameConfig::Get("storePage"), "https://example.invalid/other");
}

TEST_F(GameConfigTest, StoreAndSocialPagesAreTheServersOwnUnlessConfigured)
{
    struct Case {
        const char* name;
        std::optional<std::string> config; // nullopt: the packaged one
        const char* serverOverride;        // --server, or the web build's origin
        const char* storePage;
        const char* socialPage;
    };
    const std::vector<Case> cases{
        {"packaged", std::nullopt, nullptr, "http://127.0.0.1:15003/play/", "http://127.0.0.1:15003/"},
        {"after --server", std::nullopt, "http://192.168.1.20:8080/", "http://192.168.1.20:8080/play/",
         "http://192.168.1.20:8080/"},
        {"no slash", R"({"serverUrl": "http://10.0.0.7:9000"})", nullptr, "http://10.0.0.7:9000/play/",
         "http://10.0.0.7:9000/"},
        {"named", R"({"storePage": "https://store.test/rd", "socialPage": "https://social.test/rd"})",
         "http://10.0.0.7:9000/", "https://store.test/rd", "https://social.test/rd"},
        {"named empty", R"({"storePage": "", "socialPage": "https://social.test/rd"})", nullptr,
         "http://127.0.0.1:15003/play/", "https://social.test/rd"},
    };
    for (const Case& c : cases) {
        GameConfig::Reset();
        Debug::Clear();
        if (c.config)
            UseConfig(c.config);
        else
            Resources::SetRoots({RD_RESOURCE_DIR});
        // The override goes in after Reset, which would drop it, and before the first Get.
        if (c.serverOverride)
            GameConfig::Set("serverUrl", c.serverOverride);
        EXPECT_EQ(GameConfig::Get("storePage"), c.storePage) << c.name;
        EXPECT_EQ(GameConfig::Get("socialPage"), c.socialPage) << c.name;
        // A derived page counts as a value, so reading it must not log the warning for unknown
        // keys.
        EXPECT_FALSE(Debug::Contains("Game config has no value")) << c.name;
    }
    std::ifstream in(fs::path(RD_RESOURCE_DIR) / "config.json");
    std::string packaged((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The packaged file must not point players at the reserved host that the override test uses.
    EXPECT_EQ(packaged.find("example.invalid"), std::string::npos);
}

TEST_F(GameConfigTest, UnknownKeyIsLoggedAndEmpty)
{
    Resources::SetRoots({RD_RESOURCE_DIR});
    // Stages go in tens, so this key is in neither the file nor the built-in values; Get answers
    // with an empty string and a warning.
    EXPECT_EQ(GameConfig::Get("achievement_stage_15"), "");
    EXPECT_TRUE(Debug::Contains("Game config has no value for \"achievement_stage_15\"", Debug::Level::Warning));
}

} // namespace
} // namespace rd
