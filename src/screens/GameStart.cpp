/*
 * Runs the start scene: Awake goes straight to the lobby routine when a language is stored, and
 * otherwise opens the choice panel and leaves the next step to its buttons. Both ways end in
 * StartLobby, which times the logo and loads the lobby scene.
 */
#include "screens/GameStart.h"

#include "core/Engine.h"
#include "core/Platform.h"
#include "core/SceneManager.h"
#include "core/SettingsStore.h"
#include "services/Global.h"

namespace rd {

void GameStart::Awake()
{
    Platform& platform = Engine::Current().platform();
    platform.SetRunInBackground(true);
    platform.SetNeverSleep(true);
    if (SettingsStore::HasKey("Language"))
        StartRoutine("StartLobby", StartLobby());
    else if (GameObject* panel = panelLanguage.Get())
        panel->SetActive(true);
}

void GameStart::ChooseLanguage(int language)
{
    if (Global* global = Global::Inst())
        global->language = language;
    // Storing the key is what lets the next launch skip the panel.
    SettingsStore::SetInt("Language", language);
    StartRoutine("StartLobby", StartLobby());
}

void GameStart::OnLanguage_Korean() { ChooseLanguage(0); }
void GameStart::OnLanguage_English() { ChooseLanguage(1); }

Routine GameStart::StartLobby()
{
    if (GameObject* panel = panelLanguage.Get())
        panel->SetActive(false);
    if (GameObject* back = background.Get())
        back->SetActive(true);
    co_await Seconds{0.5f};
    if (GameObject* l = logo.Get())
        l->SetActive(true);
    // The logo stands for 1.5 seconds before loading even begins, so a quick load cannot cut it
    // short.
    co_await Seconds{1.5f};
    auto load = SceneManager::LoadSceneAsync("Scenes/scLobby");
    while (load->Progress() < 0.9f)
        co_await NextFrame{};
    if (GameObject* l = logo.Get())
        l->SetActive(false);
    if (GameObject* back = background.Get())
        back->SetActive(false);
}

} // namespace rd
