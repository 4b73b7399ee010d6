/*
 * Drives the options panel in both the lobby and a battle. A button handler changes a setting or
 * moves a panel, then rewrites the labels affected. Two flags carry the state: panelOut says the
 * panel itself is out and decides whether a battle is paused, while openScreen also covers the
 * help and decides whether the back key is taken. Opening runs through OnClickOption, and closing
 * by button, by back key or by leaving for the lobby ends in PutAway, which keeps the flags, the
 * clock and the slide in step.
 */
#include "screens/UIOption.h"

#include "battle/BattleClock.h"
#include "battle/MonsterManager.h"
#include "core/Engine.h"
#include "core/Platform.h"
#include "core/Saturating.h"
#include "core/SettingsStore.h"
#include "data/PlayerData.h"
#include "data/PlayerSettings.h"
#include "screens/LobbyReturn.h"
#include "screens/UIGameMenu.h"
#include "screens/UIGameStart.h"
#include "screens/UIManager.h"
#include "services/Global.h"
#include "services/GooglePlayGameInfo.h"
#include "sound_language/GameTexts.h"
#include "sound_language/AudioManager.h"

#include <fmt/format.h>

namespace rd {

// Language 0 gives Korean and any other number English, so an unexpected value still yields a
// text.
const char* UIOption::SoundText(int language, bool on)
{
    if (language == 0)
        return on ? "음량: ON" : "음량: OFF";
    return on ? "SOUND: ON" : "SOUND : OFF";
}

const char* UIOption::TypeText(int language, int dragType)
{
    if (language == 0)
        return dragType == 0 ? "[FFAE00]끌어서 놓는 방법" : "[0061FF]선택 후 바꾸기";
    return dragType == 0 ? "[FFAE00]Drag And Drop" : "[0061FF]Choice And Use";
}

const char* UIOption::LanguageText(int language) { return language == 0 ? "한국어" : "ENGLISH"; }

void UIOption::Awake()
{
    uiType = UITYPE::UIOption;
    if (Label* id = labelID.Get())
        id->SetText(fmt::format("ID: [999999]{0}", Engine::Current().platform().DeviceUniqueIdentifier()));
}

void UIOption::Click()
{
    if (AudioManager* audio = AudioManager::Inst())
        audio->SetPlayOneShot("click", 0.25f);
}

// The help panel is the object that carries the tween. A non-null result therefore also means
// panelHelpMenu is set, which the callers rely on when they use it without another check.
GameObject* UIOption::HelpPanel() const
{
    Tween* t = panelHelpMenu.Get();
    return t ? t->gameObject() : nullptr;
}

// The help opens from the panel, so the panel being out covers both. The lobby has no battle to
// hold: there the panel changes no clock.
void UIOption::HoldBattle()
{
    // Reads panelOut, so callers set that flag first. With the panel out but no UIGameMenu, the
    // result is false and the clock is told to run.
    UIManager* manager = UIManager::Inst();
    bool battle = manager && manager->isExist<UIGameMenu>();
    BattleClock::SetPaused(battle && panelOut);
}

// Rewrites the captions from the current settings, at each opening and after a language change.
// Without a Global it leaves them as they are, and without an AudioManager the sound is shown as
// off.
void UIOption::Init()
{
    Global* global = Global::Inst();
    AudioManager* audio = AudioManager::Inst();
    if (!global)
        return;
    int language = global->language;
    if (LocalizationManager* l = labelSound.Get())
        l->GetLanguageString(language, SoundText(language, audio && audio->isSound));
    if (LocalizationManager* l = labelType.Get())
        l->GetLanguageString(language, TypeText(language, global->dragType));
    if (LocalizationManager* l = labelLanguage.Get())
        l->GetLanguageString(language, LanguageText(language));
    ShowAccount();
}

void UIOption::ShowAccount()
{
    LocalizationManager* l = labelAccount.Get();
    if (!l)
        return;
    // Quietly: the options can show before the games manager exists.
    GooglePlayGameInfo* games = Engine::FindObjectOfType<GooglePlayGameInfo>();
    // The language comes from PlayerSettings here, not from Global as for the other labels. With
    // no games manager the caption offers signing in.
    int language = PlayerSettings::Current().language;
    l->GetLanguageString(language, (games && games->IsSignedIn() ? GameTexts::signOut : GameTexts::signIn).In(language));
}

void UIOption::OnClickAccount()
{
    if (GooglePlayGameInfo* games = GooglePlayGameInfo::Inst()) {
        if (games->IsSignedIn())
            games->SignOut();
        else
            games->SignIn();
    }
    Click();
}

void UIOption::OnClickOption(bool goHome)
{
    // Both flags are set before HoldBattle, which pauses by panelOut. With goHome the confirmation
    // comes out together with the panel.
    openScreen = true;
    panelOut = true;
    HoldBattle();
    if (Tween* t = tweenOption.Get())
        t->PlayForward();
    Init();
    if (goHome)
        if (GameObject* home = objHome.Get())
            home->SetActive(true);
    Click();
}

// Plays no click, so that each caller decides on the sound. The confirmation is hidden too,
// otherwise it would still be active at the next opening.
void UIOption::PutAway()
{
    openScreen = false;
    panelOut = false;
    HoldBattle();
    if (Tween* t = tweenOption.Get())
        t->PlayReverse();
    if (GameObject* home = objHome.Get())
        home->SetActive(false);
}

void UIOption::OnClickOptionClose()
{
    PutAway();
    Click();
}

void UIOption::OnClickSound()
{
    AudioManager* audio = AudioManager::Inst();
    Global* global = Global::Inst();
    if (!audio)
        return;
    audio->SetSound(!audio->isSound);
    // The caption is read back from isSound after the switch, so it shows the state the manager
    // ended in. Without a Global it falls back to Korean.
    int language = global ? global->language : 0;
    if (LocalizationManager* l = labelSound.Get())
        l->GetLanguageString(language, SoundText(language, audio->isSound));
    Click();
}

void UIOption::OnClickOptionType()
{
    Global* global = Global::Inst();
    if (!global)
        return;
    // Steps 0 to 1 and 1 back to 0. A larger stored value also returns to 0: 7 becomes 8, then 0.
    // The wrap comes before saving, so the store gets the wrapped value.
    global->dragType = Saturating::Add(global->dragType, 1);
    if (global->dragType >= 2)
        global->dragType = 0;
    SettingsStore::SetInt("DragType", global->dragType);
    if (LocalizationManager* l = labelType.Get())
        l->GetLanguageString(global->language, TypeText(global->language, global->dragType));
    Click();
}

void UIOption::OnClickOptionLanguage()
{
    Global* global = Global::Inst();
    if (!global)
        return;
    int stored = global->language == 0 ? 1 : 0;
    SettingsStore::SetInt("Language", stored);
    // Must be set before Init, which builds the captions from this value.
    global->language = stored;
    Init();
    Click();
}

void UIOption::OnClickOptionHome()
{
    UIManager* manager = UIManager::Inst();
    if (!manager || !manager->isExist<UIGameMenu>()) {
        // With no battle there is nothing to leave, so the button just closes the panel. The close
        // plays the click itself, hence the return before the one below.
        OnClickOptionClose();
        return;
    }
    Click();
    if (GameObject* home = objHome.Get())
        home->SetActive(true);
}

// Takes back only the confirmation: the panel stays out and a battle stays paused.
void UIOption::OnClickOptionHomeClose()
{
    if (GameObject* home = objHome.Get())
        home->SetActive(false);
    Click();
}

void UIOption::OnClickLobby()
{
    // Leaving gives the run up as a loss does: its score and stage still count toward the bests.
    // Quietly looked up: before the play scene has loaded there is no run to count.
    MonsterManager* stages = Engine::FindObjectOfType<MonsterManager>();
    PlayerData* player = PlayerData::Inst();
    if (stages && player)
        player->KeepBest(stages->score, stages->stageNumber);
    SettingsStore::DeleteKey("SaveFile");
    // Clears panelOut and so releases the battle clock before the return to the lobby starts.
    PutAway();
    StartRoutine("CoGameEnd", LobbyReturn::Run());
}

void UIOption::OnClickHelp()
{
    openScreen = true;
    UIManager* manager = UIManager::Inst();
    // isExist is asked before GetUI because the result of GetUI is used at once.
    bool lobbyShown = manager && manager->isExist<UIGameStart>() && manager->GetUI<UIGameStart>()->isShow();
    bool battleShown = manager && manager->isExist<UIGameMenu>() && manager->GetUI<UIGameMenu>()->isShow();
    if (lobbyShown || battleShown) {
        if (GameObject* help = HelpPanel()) {
            help->SetActive(true);
            panelHelpMenu->PlayForward();
        }
    }
    Click();
}

void UIOption::OnClickHelpClose()
{
    // The panel the help was opened from is still out, and so still open to the back key.
    openScreen = panelOut;
    GameObject* help = HelpPanel();
    // An inactive help panel is not out, so its tween is left alone.
    if (help && help->activeSelf())
        panelHelpMenu->PlayReverse();
    Click();
}

// One press puts away the help and the panel together. Returns false, changing nothing, when the
// screen is hidden or openScreen is unset.
bool UIOption::OnEscape()
{
    if (!isShow() || !openScreen)
        return false;
    GameObject* help = HelpPanel();
    if (help && help->activeSelf())
        panelHelpMenu->PlayReverse();
    PutAway();
    return true;
}

} // namespace rd
