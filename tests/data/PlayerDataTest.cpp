/*
 * Checks what the player data component holds as soon as it has been added to an object: best
 * score and nickname come from the settings store, the unit catalogue from the packaged resources.
 * Stored values must therefore be written before Create. Two tests then clear the loaded catalogue
 * and hand ParseUnitDB texts of their own.
 */
#include "core/GameObject.h"
#include "core/Resources.h"
#include "core/SettingsStore.h"
#include "data/PlayerData.h"
#include "support/EngineFixture.h"

#include <fstream>

namespace rd {
namespace {

class PlayerDataTest : public EngineFixture {
protected:
    PlayerData* Create()
    {
        // The roots must be in place before AddComponent, since the catalogue is loaded while the
        // component is being added.
        Resources::SetRoots({RD_RESOURCE_DIR});
        return GameObject::Create("PlayerData")->AddComponent<PlayerData>();
    }
};

TEST_F(PlayerDataTest, FirstStartStoresTheDefaults)
{
    PlayerData* p = Create();
    // The fallback -1 would come back if the key were missing, so a 0 proves that the default was
    // written to the store.
    EXPECT_EQ(SettingsStore::GetInt("BestScore", -1), 0);
    EXPECT_EQ(SettingsStore::GetString("NickName"), "GUEST");
    EXPECT_EQ(p->userInfo.nickname, "GUEST");
    EXPECT_EQ(p->bestScore, 0);
    EXPECT_EQ(p->totalCoin, 0);
    EXPECT_EQ(p->stageNumber, 0);
}

TEST_F(PlayerDataTest, StoredValuesAreTakenUnchangedEvenAnEmptyName)
{
    SettingsStore::SetInt("BestScore", 4321);
    SettingsStore::SetString("NickName", "");
    PlayerData* p = Create();
    EXPECT_EQ(p->bestScore, 4321);
    EXPECT_EQ(p->userInfo.nickname, "");
}

TEST_F(PlayerDataTest, PackagedCatalogueFollowsTheIdRules)
{
    PlayerData* p = Create();
    // An assertion rather than an expectation, because the loop below indexes the first six
    // entries.
    ASSERT_EQ(p->myUnitInfo.size(), 36u);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(p->myUnitInfo[i].Level(), 1);
        EXPECT_EQ(p->myUnitInfo[i].ColorClass(), static_cast<int>(i) + 1);
    }
    for (const UnitInfo& info : p->myUnitInfo) {
        EXPECT_GE(info.Level(), 1);
        EXPECT_LE(info.Level(), 6);
        EXPECT_GE(info.ColorClass(), 1);
        EXPECT_LE(info.ColorClass(), 6);
        // Comparing addresses catches a duplicate: for two entries with one id, the lookup could
        // match just one of them.
        EXPECT_EQ(p->FindUnit(info.unitID), &info) << "ids are unique";
        if (info.Level() <= 5) {
            // Adding 10000 raises the level and keeps the class: 10011 leads to 20011. Level 6 has
            // no successor, hence the condition.
            ASSERT_NE(p->FindUnit(info.unitID + 10000), nullptr) << info.unitID << " has a next level";
        }
        EXPECT_GT(info.unitSpeed, 0);
        EXPECT_FALSE(info.bulletName.empty());
    }
}

TEST_F(PlayerDataTest, CatalogueEntriesAreReadInOrderAndBadOnesRefused)
{
    PlayerData* p = Create();
    p->myUnitInfo.clear();
    Debug::Clear();
    std::string entries;
    for (int c = 1; c <= 6; ++c)
        entries += R"({"id":)" + std::to_string(10010 + c) + R"(,"name":"n","attack":1,"speed":2,"range":3,"bullet":"b","effect":"e","extra":1},)";
    // This entry has a text where attack needs a number; the next lacks attack altogether. The
    // good entries carry an unknown key, which must not get them refused.
    entries += R"({"id":30014,"name":"x","attack":"strong","speed":1,"range":1,"bullet":"b","effect":"e"},)";
    entries += R"({"id":30024,"name":"x","speed":1,"range":1,"bullet":"b","effect":"e"})";
    ASSERT_TRUE(p->ParseUnitDB(R"({"other":0,"unitDB":[)" + entries + "]}"));
    ASSERT_EQ(p->myUnitInfo.size(), 6u);
    EXPECT_EQ(p->myUnitInfo[3].unitID, 10014);
    EXPECT_EQ(p->myUnitInfo[3].unitSpeed, 2);
    int refused = 0;
    for (const auto& line : Debug::Lines())
        if (line.level == Debug::Level::Error && line.text.find("refused") != std::string::npos)
            ++refused;
    EXPECT_EQ(refused, 2);
    UnitInfo info;
    info.unitID = 30014;
    EXPECT_EQ(info.Level(), 3);
    EXPECT_EQ(info.ColorClass(), 4);
}

TEST_F(PlayerDataTest, UnusableCatalogueStopsTheGame)
{
    PlayerData* p = Create();
    // In turn: no text, no JSON, a list at the root, no unitDB key, unitDB as an object, and an
    // empty list.
    for (const char* text : {"", "not json", "[1,2]", R"({"units":[]})", R"({"unitDB":{}})", R"({"unitDB":[]})"}) {
        p->myUnitInfo.clear();
        EXPECT_FALSE(p->ParseUnitDB(text)) << text;
    }

    // A missing resource at creation asks the platform to quit.
    std::filesystem::path empty = platform.DataFolder() / "no-resources";
    std::filesystem::create_directories(empty);
    Resources::SetRoots({empty});
    GameObject::Create("again")->AddComponent<PlayerData>();
    EXPECT_EQ(platform.quitRequests, 1);
    EXPECT_TRUE(Debug::Contains("The unit catalogue DB/UnitDB is unusable; the game stops", Debug::Level::Error));
}

} // namespace
} // namespace rd
