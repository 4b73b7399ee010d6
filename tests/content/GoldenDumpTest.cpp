#include "RecordingCanvas.h"

#include "content/SceneRenderer.h"
#include "core/SettingsStore.h"
#include "screens/UIGameStart.h"
#include "support/FlowFixture.h"
#include "support/PlayFixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace rd {
namespace {

// Compares a dump with tests/content/golden/<name>.txt; RD_UPDATE_GOLDEN=1 writes the file instead.
void ExpectGolden(const std::string& name, const std::string& dump)
{
    std::filesystem::path file = std::filesystem::path(__FILE__).parent_path() / "golden" / (name + ".txt");
    if (const char* update = std::getenv("RD_UPDATE_GOLDEN"); update && std::string_view(update) == "1") {
        std::ofstream(file, std::ios::binary) << dump;
        return;
    }
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in) << "no golden file " << file << "; run the test with RD_UPDATE_GOLDEN=1 to write it";
    std::stringstream expected;
    expected << in.rdbuf();
    // The first differing line says more than two whole dumps.
    std::istringstream want(expected.str()), got(dump);
    std::string a, b;
    for (int line = 1;; ++line) {
        bool moreWant = static_cast<bool>(std::getline(want, a));
        bool moreGot = static_cast<bool>(std::getline(got, b));
        if (!moreWant && !moreGot)
            break;
        ASSERT_EQ(moreWant ? a : "<end>", moreGot ? b : "<end>") << name << ".txt line " << line;
    }
}

// Settings of a player who chose English and has a name, so that no first-launch panel opens.
void SetReturningPlayer()
{
    SettingsStore::SetInt("Language", 1);
    SettingsStore::SetString("NickName", "Tester");
}

class LobbyDumpTest : public FlowFixture {
protected:
    void SetUp() override
    {
        FlowFixture::SetUp();
        SetReturningPlayer();
    }
};

TEST_F(LobbyDumpTest, LobbyAfterLaunch)
{
    Launch();
    for (int i = 0; i < 600 && SceneManager::ActiveSceneName() != StartScene::lobby; ++i)
        Frames(1);
    Seconds(1);
    SceneRenderer renderer;
    RecordingCanvas canvas;
    renderer.Draw(canvas);
    ExpectGolden("lobby", renderer.TextDump());
}

class BattleDumpTest : public PlayFixture {
protected:
    void SetUp() override
    {
        // The battle fixture's set-up, with the settings stored before the screens read them.
        EngineFixture::SetUp();
        SetReturningPlayer();
        GameContent::Register();
        Managers::Create();
    }
};

TEST_F(BattleDumpTest, BattleAtStageFiveWithMonstersOut)
{
    StartBattle(5, 0, 500);
    // The lobby hides once the battle screen is up, as the start button's flow does.
    UIManager::Inst()->GetUI<UIGameStart>()->Show(false);
    for (int i = 0; i < 5; ++i)
        board().OnRandomSelect();
    PressNext();
    // Tougher monsters than stage 5 has, so that a few are out at once under the units' fire.
    ASSERT_TRUE(RunUntil([&] {
        stages().monsterHp = 2000;
        return LiveMonsters().size() >= 4;
    }));
    SceneRenderer renderer;
    RecordingCanvas canvas;
    renderer.Draw(canvas);
    ExpectGolden("battle_stage5", renderer.TextDump());
}

} // namespace
} // namespace rd
