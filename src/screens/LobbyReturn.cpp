/*
 * Takes the player from a battle to the lobby in one routine: it loads the scene, copies the
 * progress to the loading screen if there is one, and then swaps the lobby screen in for the
 * battle screen.
 */
#include "screens/LobbyReturn.h"

#include "core/SceneManager.h"
#include "screens/UIGameMenu.h"
#include "screens/UIGameStart.h"
#include "screens/UILoading.h"
#include "screens/UIManager.h"

namespace rd {

Routine LobbyReturn::Run()
{
    auto load = SceneManager::LoadSceneAsync("Scenes/scLobby");
    UIManager* manager = UIManager::Inst();
    UILoading* loading = manager ? manager->GetUI<UILoading>() : nullptr;
    if (loading) {
        loading->Show(true);
        loading->showLoadingImage();
    }
    while (load->Progress() < 0.9f) {
        if (loading)
            loading->SetProgress(load->Progress());
        co_await EndOfFrame{};
    }
    // The loop ends at 0.9, so the bar is filled by hand.
    if (loading)
        loading->SetProgress(1);
    co_await Seconds{2};

    // Fetched again, since pointers taken before the wait may no longer hold.
    manager = UIManager::Inst();
    if (!manager)
        co_return;
    if (UILoading* l = manager->GetUI<UILoading>())
        l->Show(false);
    if (UIGameStart* lobby = manager->GetUI<UIGameStart>())
        lobby->Show(true);
    // The battle screen unloads itself when hidden; this may end the routine's own object.
    if (manager->isExist<UIGameMenu>())
        if (UIGameMenu* menu = manager->GetUI<UIGameMenu>())
            menu->Show(false);
}

} // namespace rd
