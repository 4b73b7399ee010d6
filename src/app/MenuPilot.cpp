#include "app/MenuPilot.h"

#include "core/Engine.h"
#include "core/GameObject.h"
#include "platform/headless/HeadlessPlatform.h"
#include "screens/UIGameStart.h"
#include "screens/UILoading.h"
#include "screens/UIManager.h"
#include "screens/UIMessage.h"
#include "ui/Button.h"
#include "ui/ButtonFinder.h"

namespace rd {

void MenuPilot::Update()
{
    if (!platform)
        return;
    if (releasing) {
        platform->ReleasePointer(at);
        releasing = false;
        cooldown = 20;
        return;
    }
    if (cooldown > 0) {
        --cooldown;
        return;
    }
    if (Button* button = Pick()) {
        at = ButtonFinder::ScreenPointOf(*button->gameObject());
        platform->PressPointer(at);
        releasing = true;
    }
}

Button* MenuPilot::Pick()
{
    if (Button* english = ButtonFinder::Find("btnEnglish"))
        return english;
    // Looked up quietly: the screens only exist from the lobby on.
    UIManager* screens = Engine::FindObjectOfType<UIManager>();
    if (!screens)
        return nullptr;
    UIMessage* box = screens->isExist<UIMessage>() ? screens->GetUI<UIMessage>() : nullptr;
    if (box && box->isShow())
        return box->btnYes.Get();
    UIGameStart* lobby = screens->isExist<UIGameStart>() ? screens->GetUI<UIGameStart>() : nullptr;
    UILoading* loading = screens->isExist<UILoading>() ? screens->GetUI<UILoading>() : nullptr;
    if (!lobby || !lobby->isShow() || (loading && loading->isShow())) {
        lobbyFrames = 0;
        return nullptr;
    }
    if (lobby->panelNickName && lobby->panelNickName->activeSelf())
        return ButtonFinder::Find("btnOk");
    if (lobby->panelGameStart && lobby->panelGameStart->activeSelf())
        return ButtonFinder::Find("btnNo");
    return ++lobbyFrames > 30 ? ButtonFinder::Find("btnStart") : nullptr;
}

} // namespace rd
