#include "app/MenuPilot.h"

#include "app/Finger.h"
#include "core/GameObject.h"
#include "screens/UIGameMenu.h"
#include "screens/UIGameStart.h"
#include "screens/UILoading.h"
#include "screens/UIMessage.h"
#include "ui/Button.h"
#include "ui/ButtonFinder.h"

namespace rd {

void MenuPilot::Update()
{
    if (!finger || !finger->Idle())
        return;
    // After a tap the screens settle (a question closes, the next opens and finishes its opening
    // animation) before the next tap.
    if (Button* button = Pick())
        finger->Tap(ButtonFinder::ScreenPointOf(*button->gameObject()), 20);
}

bool MenuPilot::InLobby()
{
    return screens.Shown<UIGameStart>() && !screens.Shown<UILoading>() && !screens.Shown<UIMessage>();
}

Button* MenuPilot::Pick()
{
    if (!screens.Manager())
        return ButtonFinder::Find("btnEnglish");
    bool inBattle = screens.Loaded<UIGameMenu>() != nullptr;
    if (UIMessage* box = screens.Loaded<UIMessage>(); box && box->isShow())
        // A saved run is continued; the review a lost battle asks for is declined.
        return inBattle ? box->btnNo.Get() : box->btnYes.Get();
    if (inBattle || !InLobby()) {
        lobbyFrames = 0;
        return nullptr;
    }
    UIGameStart* lobby = screens.Loaded<UIGameStart>();
    if (lobby->panelNickName && lobby->panelNickName->activeSelf())
        return ButtonFinder::Find("btnOk");
    if (lobby->panelGameStart && lobby->panelGameStart->activeSelf())
        return ButtonFinder::Find("btnNo");
    return ++lobbyFrames > 30 ? ButtonFinder::Find("btnStart") : nullptr;
}

} // namespace rd
