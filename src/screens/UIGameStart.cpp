/*
 * Runs the lobby: it settles the nickname, reconciles the best results, offers a stored run and
 * hands over to the battle. Awake decides whether the nickname panel opens; Start shows the best
 * score and asks about a stored run. The start buttons write stageNumber, startCoin and startScore
 * into PlayerData before StartBattle runs the StartGame routine, which loads the play scene behind
 * the loading screen. An accepted stored run enters StartGame directly. Best results and nickname
 * are kept both in SettingsStore and in PlayerData, and the methods here bring the two into step.
 */
#include "screens/UIGameStart.h"

#include "core/Debug.h"
#include "core/Engine.h"
#include "core/Format.h"
#include "core/Platform.h"
#include "core/Random.h"
#include "core/SceneManager.h"
#include "core/SettingsStore.h"
#include "data/PlayerData.h"
#include "data/SaveGame.h"
#include "screens/UIGameMenu.h"
#include "screens/UILoading.h"
#include "screens/UIManager.h"
#include "screens/UIMessage.h"
#include "screens/UIRank.h"
#include "services/GameConfig.h"
#include "services/Global.h"
#include "sound_language/AudioManager.h"

#include <fmt/format.h>

namespace rd {

namespace {
constexpr std::array<const char*, 20> kNamesEn{"Liam",   "Noah",   "Logan",  "Lucas",    "Mason",  "Oliver", "Ethan",
                                               "Elijah", "Aiden",  "James",  "Emma",     "Olivia", "Ava",    "Isabella",
                                               "Sophia", "Mia",    "Amelia", "Charlotte", "Harper", "Ella"};
constexpr std::array<const char*, 20> kNamesKr{"간이",   "란이", "영희", "철수", "스폰지", "햄토리", "타요타요",
                                               "중장비", "프랭크", "포크", "엘리스", "폴리", "피넛", "씨투",
                                               "하나",   "루키", "패트", "에어", "누리", "랙터"};

// Read afresh on each call, so a language changed while the lobby is up applies to the next
// question.
int StoredLanguage() { return SettingsStore::GetInt("Language"); }

// A reference that yields null is skipped, so callers need no check of their own.
void SetLabel(const Ref<Label>& label, std::string_view text)
{
    if (Label* l = label.Get())
        l->SetText(text);
}

void SetActive(const Ref<GameObject>& object, bool active)
{
    if (GameObject* o = object.Get())
        o->SetActive(active);
}
} // namespace

// Language 1 takes the English table and any other value the Korean one; Awake passes only 0 or 1.
const std::array<const char*, 20>& UIGameStart::RandomNames(int language) { return language == 1 ? kNamesEn : kNamesKr; }

void UIGameStart::Click()
{
    if (AudioManager* audio = AudioManager::Inst())
        audio->SetPlayOneShot("click", 0.25f);
}

void UIGameStart::Awake()
{
    uiType = UITYPE::UIGameStart;
    // The nickname is looked at before the player record is created, so that a first launch
    // gets a proposed name instead of the record's "GUEST".
    if (SettingsStore::HasKey("NickName")) {
        SetActive(panelNickName, false);
        SetLabel(labelNickName, SettingsStore::GetString("NickName"));
        return;
    }
    SetActive(panelNickName, true);
    int language = StoredLanguage();
    // For any other language the panel stays open, but without a proposed name.
    if (language != 0 && language != 1)
        return;
    // The bound 20 is the length of both name tables and has to change with them.
    const char* proposal = RandomNames(language)[static_cast<std::size_t>(Random::Range(0, 20))];
    if (InputField* input = uiInput.Get())
        input->SetValue(proposal);
    SetLabel(labelNickName, proposal);
}

void UIGameStart::OnEnable()
{
    // The lobby's loop whenever the lobby shows, from the first launch and back from every battle.
    if (AudioManager* audio = AudioManager::Inst())
        audio->SetMusic("lobby");
}

void UIGameStart::Start()
{
    ShowBestScore();
    if (Global* global = Global::Inst())
        global->ShowReceive();
    if (SettingsStore::HasKey("SaveFile"))
        AskToContinue();
}

// Two questions in a row: the first restores the run, the second starts it. Answering no to either
// deletes the stored run, so it is not offered again.
void UIGameStart::AskToContinue()
{
    UIMessage* box = UIMessage::Inst();
    if (!box)
        return;
    const char* question = StoredLanguage() == 0 ? "진행 중인 게임을\n이어서 하시겠습니까?"
                                                 : "Continue the game\nyou left unfinished?";
    box->Open(question, [this](UIMessage::eMessageType answer) {
        if (answer != UIMessage::eMessageType::yes) {
            SettingsStore::DeleteKey("SaveFile");
            return;
        }
        PlayerData* player = PlayerData::Inst();
        // A stored run that cannot be read is refused; the lobby stays as it was.
        if (!player || !SaveGame::Continue(*player))
            return;
        UIMessage* startBox = UIMessage::Inst();
        if (!startBox)
            return;
        // The language is looked up again here, because this runs only once the first question has
        // been answered.
        startBox->Open(StoredLanguage() == 0 ? "게임 시작" : "Game Start", [this](UIMessage::eMessageType start) {
            if (start == UIMessage::eMessageType::yes)
                StartRoutine("StartGame", StartGame());
            else
                SettingsStore::DeleteKey("SaveFile");
        });
    });
}

// Keeps the larger of the stored and the in-memory value, for score and stage separately, and
// copies it to the side that lags. With 300 stored and 500 in the record, the setting becomes 500;
// the other way round the record is raised. The label can then read the record alone.
void UIGameStart::ShowBestScore()
{
    PlayerData* player = PlayerData::Inst();
    if (!player)
        return;
    int best = SettingsStore::GetInt("BestScore");
    if (best < player->bestScore)
        SettingsStore::SetInt("BestScore", player->bestScore);
    else
        player->bestScore = best;
    int stage = SettingsStore::GetInt("BestStage");
    if (stage < player->bestStage)
        SettingsStore::SetInt("BestStage", player->bestStage);
    else
        player->bestStage = stage;
    SetLabel(labelBestScore, fmt::format("Best Score : {0}", player->bestScore));
}

void UIGameStart::Show(bool bShow)
{
    UIBase::Show(bShow);
    if (!bShow)
        return;
    ShowBestScore();
    if (Global* global = Global::Inst())
        global->OnClickSend();
}

// Returning true ends the back key's walk through the open screens in UIManager::Update. A hidden
// lobby returns false and lets the key pass on; a visible one consumes it even when no new
// question is opened.
bool UIGameStart::OnEscape()
{
    if (!isShow())
        return false;
    // The quick-start panels have no close button: the back key is their way out.
    for (const Ref<GameObject>* panel : {&panelQuickStart, &panelGameStart})
        if (GameObject* o = panel->Get(); o && o->activeSelf()) {
            // One press closes one panel, and the quick-start panel is tried first.
            o->SetActive(false);
            return true;
        }
    UIMessage* box = UIMessage::Inst();
    const char* question = StoredLanguage() == 0 ? "게임을\n종료 하시겠습니까?" : "Are you sure\nyou want to quit the game?";
    // Asked once: a second back press does not pile up quit questions.
    if (box && !box->IsAsking(question)) {
        box->Open(question, [](UIMessage::eMessageType answer) {
            if (answer == UIMessage::eMessageType::yes)
                Engine::Current().platform().Quit();
        });
    }
    return true;
}

void UIGameStart::StartBattle()
{
    SetActive(panelGameStart, false);
    SetActive(panelQuickStart, false);
    StartRoutine("StartGame", StartGame());
}

// From a best stage of 20 the player is offered a start at half of it, rounded down: 20 and 21
// both give stage 10. Below that a new run starts at once from stage 1 with no coins or score.
void UIGameStart::OnClickGameStart()
{
    Click();
    PlayerData* player = PlayerData::Inst();
    if (!player)
        return;
    if (player->bestStage >= 20) {
        // Written before the player has chosen: OnClickStartYes computes its grant from this
        // value, and OnClickStartNo puts it back to 1.
        player->stageNumber = player->bestStage / 2;
        std::string text = "STAGE : " + FormatN0(player->stageNumber);
        SetLabel(labelHalfStage, text);
        SetLabel(labelHalfStage2, text);
        SetActive(panelGameStart, true);
        return;
    }
    player->startCoin = 0;
    player->startScore = 0;
    player->stageNumber = 1;
    StartBattle();
}

// Accepts the half-stage start but does not launch the battle; it only sets the grant and swaps
// the panels. The grant 5 * s * (s - 1) is given both as coins and as score: stage 10 gives 5 * 10
// * 9 = 450, and stage 1 would give 0. From stage 20725 on, the result is capped at INT32_MAX.
void UIGameStart::OnClickStartYes()
{
    Click();
    PlayerData* player = PlayerData::Inst();
    if (!player)
        return;
    std::int64_t s = player->stageNumber;
    // 64-bit first: a best stage in the tens of thousands would overflow the product.
    auto grant = static_cast<std::int32_t>(std::min<std::int64_t>(5 * s * (s - 1), INT32_MAX));
    player->startCoin = grant;
    player->startScore = grant;
    SetActive(panelGameStart, false);
    SetActive(panelQuickStart, true);
}

void UIGameStart::OnClickStartNo()
{
    Click();
    if (PlayerData* player = PlayerData::Inst()) {
        player->startCoin = 0;
        player->startScore = 0;
        player->stageNumber = 1;
    }
    StartBattle();
}

// Changes none of the start values, so a grant set by OnClickStartYes is carried into the battle.
void UIGameStart::OnClickStartJust()
{
    Click();
    StartBattle();
}

// Runs over many frames. The loading screen goes up before the battle screen is shown or created,
// which covers the change and also keeps UIManager from passing the back key to the screens below.
Routine UIGameStart::StartGame()
{
    auto load = SceneManager::LoadSceneAsync("Scenes/scPlay");
    UIManager* manager = UIManager::Inst();
    UILoading* loading = manager ? manager->GetUI<UILoading>() : nullptr;
    if (loading)
        loading->Show(true);
    Debug::Log(">> 1 <<");
    // LoadUI returns early for a screen that is already loaded and does not show it, so an
    // existing one has to be shown through Show.
    if (manager) {
        if (manager->isExist<UIGameMenu>())
            manager->GetUI<UIGameMenu>()->Show(true);
        else
            manager->LoadUI(UITYPE::UIGameMenu, true);
    }
    Debug::Log(">> 2 <<");
    if (loading)
        loading->showLoadingImage();
    // The wait ends at a progress of 0.9, so the bar would stop near 90% if it were not set to
    // full afterwards.
    while (load->Progress() < 0.9f) {
        if (loading)
            loading->SetProgress(load->Progress());
        co_await NextFrame{};
    }
    if (loading)
        loading->SetProgress(1);
    Debug::Log(">> 3 <<");
    // The full bar stays for two more seconds, and longer if the battle screen is not registered
    // by then.
    co_await Seconds{2};
    while (!(manager && manager->isExist<UIGameMenu>()))
        co_await NextFrame{};
    Debug::Log(">> scPlay <<");
    if (loading)
        loading->Show(false);
    // Comes last because this routine runs on the lobby screen itself, and hiding a screen can
    // stop its routines.
    Show(false);
}

// Storing the "NickName" key is also what makes Awake skip the name panel on later launches.
void UIGameStart::SetNickName(const std::string& name)
{
    SettingsStore::SetString("NickName", name);
    if (PlayerData* player = PlayerData::Inst())
        player->userInfo.nickname = name;
    SetLabel(labelNickName, name);
}

void UIGameStart::OnSubmitNickName()
{
    if (InputField* input = uiInput.Get())
        SetNickName(input->value());
}

void UIGameStart::OnClickEnterNickName()
{
    // The name is stored before OnClickSend is called, so the new one is already in the player
    // record by then.
    OnSubmitNickName();
    SetActive(panelNickName, false);
    if (Global* global = Global::Inst())
        global->OnClickSend();
}

// Stores nothing: if no name was ever entered, the next Awake opens the panel with a proposal
// again.
void UIGameStart::OnClickCloseNickName() { SetActive(panelNickName, false); }

// Fills the field with the current name for editing, or with an empty text when there is no player
// record.
void UIGameStart::OnClickChangeNickName()
{
    Click();
    SetActive(panelNickName, true);
    PlayerData* player = PlayerData::Inst();
    std::string current = player ? player->userInfo.nickname : std::string();
    if (InputField* input = uiInput.Get())
        input->SetValue(current);
    SetLabel(labelNickName, current);
}

void UIGameStart::OnClickRank()
{
    Click();
    UIManager* manager = UIManager::Inst();
    if (!manager)
        return;
    // Same choice as for the battle screen in StartGame: LoadUI would not show a ranking screen
    // that is already loaded.
    if (manager->isExist<UIRank>())
        manager->GetUI<UIRank>()->Show(true);
    else
        manager->LoadUI(UITYPE::UIRank, true);
}

void UIGameStart::OnClickFaceBook()
{
    Click();
    Engine::Current().platform().OpenURL(GameConfig::Get("socialPage"));
}

void UIGameStart::OnClickGameUrl()
{
    Click();
    if (Global* global = Global::Inst())
        global->OpenWebPage();
}

} // namespace rd
