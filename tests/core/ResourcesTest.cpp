/*
 * Checks how resource names without extensions become files under an ordered list of root folders,
 * and how template names reach their registered builders. Each test starts with two empty roots
 * and a cleared log, puts files in place, then compares what a lookup returns with what it logged.
 * The log matters as much as the result, since a missing text and an empty one both come back as
 * an empty string.
 */
#include "core/Debug.h"
#include "core/Resources.h"
#include "support/EngineFixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace rd {
namespace {

namespace fs = std::filesystem;

// Two resource roots in a temporary folder, and a file beside them that no path may reach.
class ResourcesTest : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        std::string pattern = (fs::temp_directory_path() / "rd-resources-XXXXXX").string();
        // mkdtemp overwrites the X characters in place, so it needs a writable buffer, and pattern
        // holds the real folder name afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        top = pattern;
        first = top / "first";
        second = top / "second";
        fs::create_directories(first);
        fs::create_directories(second);
        Put(top / "secret.txt", "outside");
        Resources::SetRoots({first, second});
        // Tests that expect an empty log must not see lines left from the setup.
        Debug::Clear();
    }
    void TearDown() override
    {
        EngineFixture::TearDown();
        fs::remove_all(top);
    }

    static void Put(const fs::path& file, const std::string& text)
    {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

    fs::path top, first, second;
};

TEST_F(ResourcesTest, TextIsSearchedThroughTheRootsInOrder)
{
    Put(second / "DB/UnitDB.json", "{\"units\": []}");
    EXPECT_EQ(Resources::LoadText("DB/UnitDB"), "{\"units\": []}");

    // .json wins over .txt even from a later root; an earlier root wins for the same name.
    Put(first / "DB/UnitDB.txt", "plain");
    Put(second / "config.json", "second");
    Put(first / "config.json", "first");
    // An empty file counts as found: the result equals that of a missing one, and the empty log
    // below tells them apart.
    Put(first / "Texts/empty.txt", "");
    // The first root now has UnitDB.txt and the second UnitDB.json, so every root must be tried
    // for .json before any is tried for .txt.
    EXPECT_EQ(Resources::LoadText("DB/UnitDB"), "{\"units\": []}");
    EXPECT_EQ(Resources::LoadText("config"), "first");
    EXPECT_EQ(Resources::LoadText("Texts/empty"), "");
    EXPECT_TRUE(Debug::Lines().empty());
}

TEST_F(ResourcesTest, FolderNamedLikeAResourceIsSkipped)
{
    // The folder has the exact name looked for, so a test for mere existence would stop in the
    // first root.
    fs::create_directories(first / "config.json");
    Put(second / "config.json", "real");
    EXPECT_EQ(Resources::LoadText("config"), "real");
}

TEST_F(ResourcesTest, SoundPrefersWavThenOgg)
{
    Put(second / "Sounds/click.ogg", "ogg");
    EXPECT_EQ(Resources::SoundPath("Sounds/click"), second / "Sounds/click.ogg");
    // The same name now resolves differently, so an earlier answer must not be remembered once a
    // better match appears.
    Put(second / "Sounds/click.wav", "wav");
    EXPECT_EQ(Resources::SoundPath("Sounds/click"), second / "Sounds/click.wav");
    EXPECT_TRUE(Debug::Lines().empty());
}

TEST_F(ResourcesTest, MissingResourcesAreLoggedAndEmpty)
{
    // The file is there, but .mp3 is not an extension the lookup tries, so the sound still counts
    // as missing.
    Put(first / "Sounds/click.mp3", "not ours");
    EXPECT_EQ(Resources::LoadText("DB/UnitDB"), "");
    EXPECT_EQ(Resources::SoundPath("Sounds/click"), std::nullopt);
    EXPECT_EQ(Resources::Instantiate("Bullets/Arrow"), nullptr);
    EXPECT_TRUE(Debug::Contains("Resource not found: DB/UnitDB", Debug::Level::Error));
    EXPECT_TRUE(Debug::Contains("Resource not found: Sounds/click", Debug::Level::Error));
    EXPECT_TRUE(Debug::Contains("Template not found: Bullets/Arrow", Debug::Level::Error));
}

TEST_F(ResourcesTest, PathsLeavingTheRootsAreRejected)
{
    // With secret.txt from the setup and this .wav, both lookups would find a real file if a path
    // got out.
    Put(top / "secret.wav", "outside");
    // The second path goes down before it climbs out, the empty one names no resource, and the
    // last is absolute, which would replace the root when joined to it with the path operator.
    const std::vector<std::string> paths{"../secret", "DB/../../secret", "..", "", (top / "secret").string()};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        Debug::Clear();
        EXPECT_EQ(Resources::LoadText(path), "");
        EXPECT_EQ(Resources::SoundPath(path), std::nullopt);
        EXPECT_TRUE(Debug::Contains("Resource path outside the resource folders: " + path, Debug::Level::Error));
        // One line from each of the two lookups, and no extra "not found" line.
        EXPECT_EQ(Debug::Lines().size(), 2u);
    }
}

TEST_F(ResourcesTest, TemplateBuilderGetsTheParent)
{
    // Raw bytes serve as two distinct addresses; the test passes and compares the pointers without
    // building a GameObject.
    alignas(16) unsigned char parentBytes[16];
    alignas(16) unsigned char builtBytes[16];
    auto* parent = reinterpret_cast<GameObject*>(parentBytes);
    auto* built = reinterpret_cast<GameObject*>(builtBytes);
    std::vector<GameObject*> calls;
    Resources::RegisterTemplate("Bullets/Arrow", [&](GameObject* p) {
        calls.push_back(p);
        return built;
    });
    EXPECT_TRUE(Resources::HasTemplate("Bullets/Arrow"));
    // A leading part of a registered name is not itself a template.
    EXPECT_FALSE(Resources::HasTemplate("Bullets"));
    EXPECT_EQ(Resources::Instantiate("Bullets/Arrow", parent), built);
    EXPECT_EQ(Resources::Instantiate("Bullets/Arrow"), built);
    // Leaving out the parent hands the builder a null pointer.
    EXPECT_EQ(calls, (std::vector<GameObject*>{parent, nullptr}));
    EXPECT_TRUE(Debug::Lines().empty());
}

TEST_F(ResourcesTest, BuilderMayReplaceItselfWhileRunning)
{
    // A capture big enough to live on the heap, so a builder freed while running shows under ASan.
    std::string name = "the old builder of the game menu";
    std::vector<std::string> runs;
    Resources::RegisterTemplate("UI/UIGameMenu", [name, &runs](GameObject*) -> GameObject* {
        Resources::RegisterTemplate("UI/UIGameMenu", [&runs](GameObject*) -> GameObject* {
            runs.push_back("new");
            return nullptr;
        });
        // This reads the captured copy after the registration above has replaced the builder, so
        // the running function must be kept alive until it returns.
        runs.push_back(name);
        return nullptr;
    });
    // The first call runs the old builder, which registers its successor; the second call runs
    // that successor.
    Resources::Instantiate("UI/UIGameMenu");
    Resources::Instantiate("UI/UIGameMenu");
    EXPECT_EQ(runs, (std::vector<std::string>{name, "new"}));
}

} // namespace
} // namespace rd
