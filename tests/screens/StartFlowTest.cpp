/*
 * Walks through the start of the game: the first launch with its language and name panels, then
 * the lobby with its start question, quick start, options, saved run and quit question. The tests
 * put values into the settings store, launch, tap buttons or press back, and read screens, player
 * data and the store. Order matters: what a launch should find has to be stored after SetUp and
 * before Enter. Tests with several cases build a new engine for each one, so nothing carries over
 * between them.
 */
#include "core/SettingsStore.h"
#include "data/PlayerData.h"
#include "data/SaveData.h"
#include "screens/GameStart.h"
#include "screens/UIGameStart.h"
#include "screens/UIGameMenu.h"
#include "screens/UILoading.h"
#include "screens/UIMessage.h"
#include "screens/UIOption.h"
#include "services/Global.h"
#include "support/FlowFixture.h"

#include <algorithm>

namespace rd {
namespace {

class StartFlowTest : public FlowFixture {
protected:
    UIGameStart* lobby() { return screens()->GetUI<UIGameStart>(); }
    // Runs until the lobby scene is in place.
    void ToLobby()
    {
        // Gives up after 600 frames, so a launch that stalls shows as a failed check and not as an
        // endless loop.
        for (int i = 0; i < 600 && SceneManager::ActiveSceneName() != StartScene::lobby; ++i)
            Frames(1);
        // The scene's name changes first; one more frame passes before a test looks at its
        // screens.
        Frames(1);
    }
};

TEST_F(StartFlowTest, FirstLaunchAsksForTheLanguageThenShowsTheLogoAndTheLobby)
{
    Launch();
    auto* start = Engine::FindObjectOfType<GameStart>();
    ASSERT_NE(start, nullptr);
    EXPECT_TRUE(start->panelLanguage->activeSelf());
    // Time alone must not move the launch on, so the wait is long compared with the half second
    // that the logo needs after the choice.
    Seconds(3);
    EXPECT_EQ(SceneManager::ActiveSceneName(), StartScene::name) << "nothing moves until a language is chosen";
    EXPECT_FALSE(SettingsStore::HasKey("Language"));

    Tap("btnEnglish");
    // The default of -1 keeps a missing key apart from a stored value, here 1 for English.
    EXPECT_EQ(SettingsStore::GetInt("Language", -1), 1);
    EXPECT_EQ(Global::Inst()->language, 1);
    EXPECT_TRUE(start->background->activeSelf());
    EXPECT_FALSE(start->logo->activeSelf());
    Seconds(0.5f);
    EXPECT_TRUE(start->logo->activeSelf());
    ToLobby();

    // A first launch proposes an English name; the record has stored "GUEST" behind it.
    ASSERT_NE(lobby(), nullptr);
    EXPECT_TRUE(lobby()->isShow());
    EXPECT_TRUE(lobby()->panelNickName->activeSelf());
    // The proposed name is picked at random, so the test can only ask whether it belongs to the
    // English list.
    const auto& names = UIGameStart::RandomNames(1);
    std::string proposal = lobby()->uiInput->value();
    EXPECT_NE(std::find(names.begin(), names.end(), proposal), names.end()) << proposal;
    EXPECT_EQ(lobby()->labelNickName->text(), proposal);
    // The proposal is just shown so far. It replaces the stored name when OK is tapped.
    EXPECT_EQ(SettingsStore::GetString("NickName"), "GUEST");
    EXPECT_EQ(SettingsStore::GetInt("DragType", -1), 0);
    EXPECT_EQ(SettingsStore::GetInt("BestScore", -1), 0);
    EXPECT_EQ(SettingsStore::GetInt("Sound", -1), 1);
    EXPECT_EQ(lobby()->labelBestScore->text(), "Best Score : 0");

    Tap("btnOk");
    EXPECT_EQ(SettingsStore::GetString("NickName"), proposal);
    EXPECT_EQ(PlayerData::Inst()->userInfo.nickname, proposal);
    EXPECT_FALSE(lobby()->panelNickName->activeSelf());
}

class LobbyTest : public StartFlowTest {
protected:
    void SetUp() override
    {
        StartFlowTest::SetUp();
        // With a language (0 is Korean) and a name in the store, the launch goes to the lobby
        // without either first-launch panel.
        SettingsStore::SetInt("Language", 0);
        SettingsStore::SetString("NickName", "Tester");
    }
    // Kept apart from SetUp so that a test can store a best stage or a saved run before the launch
    // reads it.
    void Enter()
    {
        Launch();
        ToLobby();
    }
    // The key is held for one frame and up for the next, so two calls count as two presses.
    void Back()
    {
        platform.PressBack();
        Frames(1);
        platform.ReleaseBack();
        Frames(1);
    }
    std::string Question()
    {
        UIMessage* box = UIMessage::Inst();
        // Gives a marker text when the box is missing or hidden, so one comparison covers both
        // whether a question is up and which one.
        return box && box->isShow() ? box->labelText->text() : "<none>";
    }
    // A saved run at stage 12 that the lobby can continue.
    static std::string SavedRun()
    {
        // Written by the game's own save type, so the lobby can really read it back, unlike the
        // bare texts stored by other tests.
        SaveData run;
        run.stage = 12;
        run.score = 660;
        run.coin = 90;
        run.upgrade.fill(1);
        return run.ToJson();
    }
    static constexpr const char* savedQuestion = "진행 중인 게임을\n이어서 하시겠습니까?";
    static constexpr const char* quitQuestion = "게임을\n종료 하시겠습니까?";
    // Taps START and waits until the battle screen is up and the lobby hidden.
    void StartBattle(std::string_view button = "btnStart")
    {
        Tap(button);
        // The lobby hides late in the scene change, so this wait covers the loading screen as
        // well.
        for (int i = 0; i < 600 && lobby()->isShow(); ++i)
            Frames(1);
    }
};

TEST_F(LobbyTest, NormalStartGoesThroughTheLoadingScreenIntoStageOne)
{
    Enter();
    EXPECT_FALSE(lobby()->panelNickName->activeSelf());
    EXPECT_EQ(lobby()->labelNickName->text(), "Tester");
    Tap("btnStart");
    UILoading* loading = screens()->GetUI<UILoading>();
    ASSERT_NE(loading, nullptr);
    EXPECT_TRUE(loading->isShow());
    // The bar is full after a few frames, but the screen stays up; about two more seconds pass
    // before it goes.
    Frames(5);
    EXPECT_EQ(loading->labelLoading->text(), "100%");
    Seconds(2.1f);
    EXPECT_FALSE(loading->isShow());
    EXPECT_FALSE(lobby()->isShow());
    ASSERT_TRUE(screens()->isExist<UIGameMenu>());
    UIGameMenu* menu = screens()->GetUI<UIGameMenu>();
    EXPECT_TRUE(menu->isShow());
    EXPECT_EQ(menu->labelStage->text(), "STAGE 1");
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Scenes/scPlay");
    EXPECT_TRUE(Debug::Contains(">> scPlay <<"));
}

TEST_F(LobbyTest, QuickStartAtHalfTheBestStage)
{
    struct Case {
        int bestStage;
        const char* label;
        int stage;
        int grant;
    };
    // The quick start stage is half the best stage, rounded down: 19 gives 9 and no offer, 20 and
    // 21 both give 10, 2001 gives 1000. The grant equals 10 coins for each stage number skipped:
    // 10 * (1 + .. + 9) = 450, and 10 * (999 * 1000 / 2) = 4995000.
    for (Case c : {Case{19, nullptr, 1, 0}, Case{20, "STAGE : 10", 10, 450}, Case{21, "STAGE : 10", 10, 450},
                   Case{2001, "STAGE : 1,000", 1000, 4995000}}) {
        // The previous case's engine is destroyed before SetUp makes the next, so player data is
        // read afresh from the store.
        engine.reset();
        SetUp();
        SettingsStore::SetInt("BestStage", c.bestStage);
        Enter();
        PlayerData* player = PlayerData::Inst();
        EXPECT_EQ(player->bestStage, c.bestStage);
        if (!c.label) {
            // Without an offer, START leads straight into the battle, so there are no panels to
            // check.
            StartBattle();
            EXPECT_EQ(player->stageNumber, 1) << c.bestStage;
            continue;
        }
        Tap("btnStart");
        ASSERT_TRUE(lobby()->panelGameStart->activeSelf()) << c.bestStage;
        EXPECT_EQ(lobby()->labelHalfStage->text(), c.label);
        // Yes leads to a second panel, where the grant is already set but the battle has not
        // begun; btnStartJust begins it.
        Tap("btnYes");
        EXPECT_TRUE(lobby()->panelQuickStart->activeSelf());
        EXPECT_EQ(lobby()->labelHalfStage2->text(), c.label);
        EXPECT_EQ(player->startCoin, c.grant);
        EXPECT_EQ(player->startScore, c.grant);
        StartBattle("btnStartJust");
        EXPECT_EQ(player->stageNumber, c.stage);
        EXPECT_EQ(player->totalCoin, c.grant) << "the board takes the coins over";
    }
}

TEST_F(LobbyTest, BackKeyAsksBeforeQuittingAndPlaysAClick)
{
    Enter();
    // The number of sounds before the key press, since entering the lobby may have played some
    // already.
    std::size_t sounds = platform.playedSounds.size();
    platform.PressBack();
    Frames(1);
    platform.ReleaseBack();
    Frames(1);
    UIMessage* box = UIMessage::Inst();
    ASSERT_TRUE(box->isShow());
    EXPECT_EQ(box->labelText->text(), "게임을\n종료 하시겠습니까?");
    EXPECT_GT(platform.playedSounds.size(), sounds);
    Tap(box->btnNo.Get());
    Frames(1);
    EXPECT_FALSE(box->isShow());
    EXPECT_EQ(platform.quitRequests, 0);
    // The question is asked a second time, because No closed the first one; only Yes may reach the
    // platform as a quit request.
    platform.PressBack();
    Frames(1);
    platform.ReleaseBack();
    Frames(1);
    Tap(box->btnYes.Get());
    Frames(1);
    EXPECT_EQ(platform.quitRequests, 1);
}

TEST_F(LobbyTest, OptionsToggleSoundPlacementAndLanguage)
{
    Enter();
    UIOption* options = screens()->GetUI<UIOption>();
    Tap("btnOption");
    EXPECT_TRUE(options->openScreen);
    Seconds(0.5f);
    EXPECT_EQ(options->labelSound->label->text(), "음량: ON");

    // A baseline for the next two taps: switching off must add no sound, and switching on adds
    // exactly one.
    std::size_t sounds = platform.playedSounds.size();
    ASSERT_TRUE(platform.music);
    EXPECT_EQ(platform.music->file.stem(), "lobby");
    Tap("btnSound");
    EXPECT_EQ(SettingsStore::GetInt("Sound", -1), 0);
    EXPECT_EQ(platform.playedSounds.size(), sounds) << "turning the sound off is silent";
    EXPECT_FALSE(platform.music) << "and stops the music";
    EXPECT_EQ(options->labelSound->label->text(), "음량: OFF");
    Tap("btnSound");
    EXPECT_EQ(platform.playedSounds.size(), sounds + 1);
    ASSERT_TRUE(platform.music) << "the music comes back";
    EXPECT_EQ(platform.music->file.stem(), "lobby");

    // The placement mode goes from 0 to 1 and back to 0, and the store follows at each tap.
    Tap("btnType");
    EXPECT_EQ(SettingsStore::GetInt("DragType"), 1);
    EXPECT_EQ(options->labelType->label->text(), "[0061FF]선택 후 바꾸기");
    Tap("btnType");
    EXPECT_EQ(SettingsStore::GetInt("DragType"), 0);

    Tap("btnLanguage");
    EXPECT_EQ(SettingsStore::GetInt("Language"), 1);
    EXPECT_EQ(options->labelLanguage->label->text(), "ENGLISH");
    // The sound label belongs to the open options and changes within the same tap, unlike the
    // lobby's caption, which is read a frame later.
    EXPECT_EQ(options->labelSound->label->text(), "SOUND: ON");
    Frames(1);
    // Labels that follow the language switch by themselves on the next frame.
    Button* start = FindButton("btnStart");
    EXPECT_EQ(start->gameObject()->FindChild("caption")->GetComponent<Label>()->text(), "START");
    Tap("btnLanguage");
    EXPECT_EQ(SettingsStore::GetInt("Language"), 0);
    EXPECT_EQ(options->labelLanguage->label->text(), "한국어");
    Frames(1);
    EXPECT_EQ(start->gameObject()->FindChild("caption")->GetComponent<Label>()->text(), "게임 시작");
}

TEST_F(LobbyTest, ASavedRunIsOfferedAndDecliningDeletesIt)
{
    // An empty object is enough here: the question depends on a run being stored, and the run is
    // declined without being continued.
    SettingsStore::SetString("SaveFile", "{}");
    Enter();
    UIMessage* box = UIMessage::Inst();
    ASSERT_TRUE(box->isShow());
    EXPECT_EQ(box->labelText->text(), "진행 중인 게임을\n이어서 하시겠습니까?");
    Tap(box->btnNo.Get());
    Frames(1);
    EXPECT_FALSE(SettingsStore::HasKey("SaveFile"));
    EXPECT_TRUE(lobby()->isShow());
}

TEST_F(LobbyTest, AnUnreadableSavedRunIsRefusedAndTheLobbyStays)
{
    // Broken JSON still brings the question up. Reading it fails after Yes, and then the key is
    // gone and the lobby is still there.
    SettingsStore::SetString("SaveFile", "{not json");
    Enter();
    Tap(UIMessage::Inst()->btnYes.Get());
    Frames(2);
    EXPECT_FALSE(SettingsStore::HasKey("SaveFile"));
    EXPECT_FALSE(UIMessage::Inst()->isShow()) << "no start question for a run that cannot be read";
    EXPECT_TRUE(lobby()->isShow());
    // The unreadable text is not lost: it is kept as a data file under a name that marks it as
    // damaged.
    EXPECT_TRUE(platform.ReadDataFile("savefile.json.damaged-1").has_value());
}

// Back over the saved-game question asks to quit on top; that answer goes to the quit question
// alone, and the saved-game question comes back for its own.
TEST_F(LobbyTest, TheQuitQuestionOverTheSavedGameQuestionHearsItsOwnAnswer)
{
    struct Case {
        const char* quitAnswer;
        int quits;
    };
    // Both answers to the quit question are tried. The saved run must survive either, because its
    // own question has not been answered yet.
    for (Case c : {Case{"btnNo", 0}, Case{"btnYes", 1}}) {
        SCOPED_TRACE(c.quitAnswer);
        engine.reset();
        SetUp();
        SettingsStore::SetString("SaveFile", SavedRun());
        Enter();
        ASSERT_EQ(Question(), savedQuestion);
        Back();
        EXPECT_EQ(Question(), quitQuestion);
        // A second press while the quit question is up must not stack another copy. Otherwise one
        // answer would reveal a second quit question instead of the saved game's.
        Back();
        Tap(c.quitAnswer);
        EXPECT_EQ(platform.quitRequests, c.quits);
        EXPECT_TRUE(SettingsStore::HasKey("SaveFile"));
        EXPECT_EQ(Question(), savedQuestion) << "one back press asked once";
        // Now the same button name belongs to the saved game's question, so this No deletes the
        // run and leaves the quit count as it was.
        Tap("btnNo");
        EXPECT_FALSE(SettingsStore::HasKey("SaveFile"));
        EXPECT_EQ(Question(), "<none>");
        EXPECT_EQ(platform.quitRequests, c.quits);
    }
}

TEST_F(LobbyTest, YesToTheSavedGameAsksTheStartQuestionWhichStartsTheSavedStage)
{
    // A run that can be read, at stage 12, since this test carries it all the way into the battle.
    SettingsStore::SetString("SaveFile", SavedRun());
    Enter();
    Tap("btnYes");
    EXPECT_EQ(Question(), "게임 시작");
    // The quit question also goes on top of the start question, and No brings the start question
    // back unanswered.
    Back();
    EXPECT_EQ(Question(), quitQuestion);
    Tap("btnNo");
    EXPECT_EQ(Question(), "게임 시작");
    Tap("btnYes");
    EXPECT_EQ(Question(), "<none>");
    for (int i = 0; i < 600 && lobby()->isShow(); ++i)
        Frames(1);
    ASSERT_TRUE(screens()->isExist<UIGameMenu>());
    // The stage comes from the saved run and not from the best stage or the usual first stage.
    EXPECT_EQ(PlayerData::Inst()->stageNumber, 12);
    EXPECT_EQ(screens()->GetUI<UIGameMenu>()->labelStage->text(), "STAGE 12");
    EXPECT_EQ(platform.quitRequests, 0);
}

TEST_F(LobbyTest, BackClosesTheQuickStartPanelsOneStepAtATime)
{
    // Half of 40 is 20, high enough for START to open the quick start panels.
    SettingsStore::SetInt("BestStage", 40);
    Enter();
    Tap("btnStart");
    ASSERT_TRUE(lobby()->panelGameStart->activeSelf());
    // Back closes the panel and is used up by that, so the quit question must not appear from the
    // same press.
    Back();
    EXPECT_FALSE(lobby()->panelGameStart->activeSelf());
    EXPECT_EQ(Question(), "<none>");

    // The panel opens again after being closed, this time to go one step deeper before back is
    // pressed.
    Tap("btnStart");
    Tap("btnYes");
    ASSERT_TRUE(lobby()->panelQuickStart->activeSelf());
    Back();
    EXPECT_FALSE(lobby()->panelQuickStart->activeSelf());
    EXPECT_EQ(Question(), "<none>");
    EXPECT_TRUE(lobby()->isShow());
    EXPECT_FALSE(screens()->GetUI<UILoading>()->isShow()) << "closing starts no battle";

    // With no panel left open, the same key asks to quit again.
    Back();
    EXPECT_EQ(Question(), quitQuestion);
}

// The captions of the yes and no buttons that lie under a question's object.
std::vector<std::string> Answers(const GameObject* question)
{
    std::vector<std::string> out;
    for (const char* name : {"btnYes", "btnNo"}) {
        // A missing question, button, caption or label does not stop the search. It gives a text
        // such as \"<no btnYes>\", so a failed comparison names the button concerned.
        const GameObject* button = question ? question->FindChild(name) : nullptr;
        const GameObject* caption = button ? button->FindChild("caption") : nullptr;
        const Label* label = caption ? caption->GetComponent<Label>() : nullptr;
        out.push_back(label ? label->text() : std::string("<no ") + name + ">");
    }
    return out;
}

TEST_F(LobbyTest, EveryQuestionAnswersYesOrNoInTheChosenLanguage)
{
    // Indexed by the language setting: 0 is Korean, 1 is English, with yes before no, as Answers
    // returns them.
    const std::vector<std::vector<std::string>> answers{{"예", "아니오"}, {"YES", "NO"}};
    for (int language : {0, 1}) {
        engine.reset();
        SetUp();
        SettingsStore::SetInt("Language", language);
        SettingsStore::SetInt("BestStage", 40);
        // A saved run and a high best stage together let one pass through the lobby meet the
        // saved-run, quit and quick start questions in turn.
        SettingsStore::SetString("SaveFile", SavedRun());
        const std::vector<std::string>& expected = answers[static_cast<std::size_t>(language)];
        Enter();
        UIMessage* box = UIMessage::Inst();
        // Both buttons lie under the yes button's parent, which serves for the saved-run and the
        // quit question alike, as one box shows both.
        const GameObject* boxFrame = box->btnYes->gameObject()->parent();

        ASSERT_TRUE(box->isShow()) << "the saved run's question";
        EXPECT_EQ(Answers(boxFrame), expected) << "saved run, language " << language;
        // The saved run is declined first, so that the quit question stands alone and START leads
        // to the quick start panel.
        Tap(box->btnNo.Get());
        Back();
        ASSERT_TRUE(box->isShow()) << "the quit question";
        EXPECT_EQ(Answers(boxFrame), expected) << "quit, language " << language;
        Tap(box->btnNo.Get());

        Tap("btnStart");
        EXPECT_EQ(Answers(lobby()->panelGameStart.Get()), expected) << "quick start, language " << language;
        Tap("btnNo");
        StartBattle();
        // During a battle the back key opens the options with their question about leaving, the
        // last pair of captions to compare.
        Back();
        UIOption* options = screens()->GetUI<UIOption>();
        ASSERT_TRUE(options->objHome->activeSelf());
        EXPECT_EQ(Answers(options->objHome.Get()), expected) << "leaving the battle, language " << language;
    }
}

} // namespace
} // namespace rd
