/*
 * Checks which sounds and music a battle triggers and how the sound switch affects them. The
 * headless platform records each one-shot sound in a list and holds the current music, and the
 * helpers reduce both to file names without folder or extension. Reading the list empties it, so
 * each expectation covers just what happened since the previous read.
 */
#include "battle/BattleEvents.h"
#include "core/SettingsStore.h"
#include "sound_language/AudioManager.h"
#include "support/PlayFixture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <string>
#include <vector>

namespace rd {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class AudioManagerTest : public PlayFixture {
protected:
    // The names of the sounds played since the last call.
    std::vector<std::string> Played()
    {
        // Calling this and ignoring the result discards the sounds of the setup so far.
        std::vector<std::string> names;
        for (const auto& play : platform.playedSounds)
            names.push_back(play.file.stem().string());
        platform.playedSounds.clear();
        return names;
    }
    // The music looping now, "" for none.
    std::string Music() const { return platform.music ? platform.music->file.stem().string() : ""; }
    AudioManager& audio() { return *AudioManager::Inst(); }
    void Summon()
    {
        player().totalCoin = 1000;
        board().OnRandomSelect();
    }
};

TEST_F(AudioManagerTest, ABattleSoundsItsSummonsBossClearedStageAndLossOverItsOwnLoop)
{
    StartBattle(10);
    EXPECT_EQ(Music(), "battle");
    EXPECT_FLOAT_EQ(platform.music->volume, AudioManager::kMusicVolume);
    // Units already on the board are switched off, so that their attacks add no sounds to the
    // exact lists below.
    HoldFire();
    Played();
    Summon();
    EXPECT_THAT(Played(), ElementsAre("summon"));

    // The first monster of stage 10 is a boss, and its sound is checked in the state where it was
    // just found.
    Monster* boss = NextAndFirstMonster();
    EXPECT_THAT(Played(), ElementsAre("boss"));
    boss->hp = 0;
    ASSERT_TRUE(RunUntil([&] { return stages().stageNumber == 11; }));
    // Just the "clear" entries are counted, because fighting and the next stage may add other
    // sounds by now.
    std::vector<std::string> cleared = Played();
    EXPECT_EQ(std::count(cleared.begin(), cleared.end(), "clear"), 1);

    // A lost run stops the loop for its sting, once however many monsters reach the end.
    BattleEvents::Announce(&BattleListener::OnRunLost);
    BattleEvents::Announce(&BattleListener::OnRunLost);
    EXPECT_EQ(Music(), "");
    EXPECT_THAT(Played(), ElementsAre("gameover"));
    BattleEvents::Announce(&BattleListener::OnRunContinued, stages());
    EXPECT_EQ(Music(), "battle");
    audio().SetMusic("battle");
    EXPECT_FLOAT_EQ(platform.music->volume, AudioManager::kMusicVolume) << "the same loop goes on";
}

TEST_F(AudioManagerTest, SoundOffPlaysNothingAndStopsTheMusicWhichComesBackWhenOn)
{
    StartBattle(1);
    HoldFire();
    audio().SetSound(false);
    // The default of -1 tells a stored 0 from a setting that was not written at all.
    EXPECT_EQ(SettingsStore::GetInt("Sound", -1), 0);
    EXPECT_EQ(Music(), "");
    Played();
    Summon();
    ClearStage();
    // Asked for while off: it stays silent now but replaces "battle" as the music to resume.
    audio().SetMusic("lobby");
    audio().SetPlayOneShot("click", 0.25f);
    EXPECT_THAT(Played(), IsEmpty());
    EXPECT_EQ(Music(), "");
    EXPECT_EQ(audio().dicSounds.count("clear"), 0u) << "nothing is loaded while off";

    audio().SetSound(true);
    EXPECT_EQ(SettingsStore::GetInt("Sound", -1), 1);
    EXPECT_EQ(Music(), "lobby") << "the music asked for while off";
    audio().SetMusic("");
    EXPECT_EQ(Music(), "");
}

} // namespace
} // namespace rd
