/*
 * Creates, registers and destroys the game's screens and hands the back key to them. Awake sizes
 * the camera, adopts the message box already in the hierarchy, then loads the loading, lobby and
 * option screens. uiArray finds a screen by kind and uiTypeDic finds the kind by class, so LoadUI
 * and UnLoadUI have to change both together. openedUI is a separate list, ordered by opening,
 * which Update walks backwards.
 */
#include "screens/UIManager.h"

#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Platform.h"
#include "core/Resources.h"
#include "core/TypeName.h"
#include "core/Input.h"
#include "screens/UIMessage.h"
#include "sound_language/AudioManager.h"

#include <algorithm>
#include <string>

namespace rd {

std::string_view UIManager::KindName(UITYPE uiType)
{
    switch (uiType) {
    case UITYPE::UIGameMenu: return "UIGameMenu";
    case UITYPE::UIGameStart: return "UIGameStart";
    case UITYPE::UILoading: return "UILoading";
    case UITYPE::UIRank: return "UIRank";
    case UITYPE::UIOption: return "UIOption";
    case UITYPE::UIMessage: return "UIMessage";
    case UITYPE::UIAchievement: return "UIAchievement";
    }
    return "";
}

// Taller screens get a larger view: 1920 x 1080 (about 1.78) gives 640, 2160 x 1080 (2.0) gives
// 700 and 2400 x 1080 (about 2.22) gives 740.
float UIManager::CameraSizeFor(float r)
{
    if (r > 19.0f / 9.0f)
        return 740.0f;
    if (r > 17.0f / 9.0f)
        return 700.0f;
    return 640.0f;
}

void UIManager::Awake()
{
    Vector2 screen = Engine::Current().platform().ScreenSize();
    if (Camera* camera = cam.Get())
        camera->orthographicSize = CameraSizeFor(screen.y / screen.x);

    // The search includes inactive children. The first box found is registered by hand, so LoadUI
    // finds its slot taken and creates no second one.
    std::vector<UIMessage*> boxes;
    gameObject()->GetComponentsInChildren(boxes, true);
    if (!boxes.empty()) {
        UIMessage* box = boxes.front();
        uiArray[static_cast<std::size_t>(UITYPE::UIMessage)] = box;
        uiTypeDic.emplace(typeid(UIMessage), UITYPE::UIMessage);
        box->Show(false);
    }

    LoadUI(UITYPE::UILoading, false);
    LoadUI(UITYPE::UIGameStart, true);
    LoadUI(UITYPE::UIOption, true);
}

void UIManager::Update()
{
    if (!Input::BackKeyUp())
        return;
    // UnLoadUI leaves this list alone, so screens that are gone or being destroyed are dropped
    // here before the walk.
    std::erase_if(openedUI, [](const Ref<UIBase>& ui) { return !ui || ui->gameObject()->IsDestroying(); });
    // While a scene changes behind the loading screen, the screens under it hear nothing: a battle
    // screen on its way out would leave its leave-confirmation over the lobby.
    UIBase* loading = uiArray[static_cast<std::size_t>(UITYPE::UILoading)].Get();
    if (!(loading && loading->isShow())) {
        // A screen's handler may open or close screens, so walk a copy.
        std::vector<Ref<UIBase>> screens = openedUI;
        for (auto it = screens.rbegin(); it != screens.rend(); ++it)
            if (UIBase* ui = it->Get(); ui && ui->OnEscape())
                break;
    }
    if (AudioManager* audio = AudioManager::Inst())
        audio->SetPlayOneShot("click", 0.25f);
}

// Does nothing for a kind that is already loaded, whatever isShow says.
void UIManager::LoadUI(UITYPE uiType, bool isShow)
{
    auto slot = static_cast<std::size_t>(uiType);
    if (uiArray[slot])
        return;
    GameObject* clone = Resources::Instantiate("UI/" + std::string(KindName(uiType)));
    if (!clone)
        return;
    UIBase* ui = clone->GetComponent<UIBase>();
    if (!ui) {
        Debug::LogError("UI Script Not Found");
        return;
    }
    uiArray[slot] = ui;
    // Keyed by the object's actual class, not UIBase, because GetUI and isExist look up exactly
    // that class.
    uiTypeDic.emplace(typeid(*ui), uiType);
    InitUI(clone);
    clone->SetActive(isShow);
    ShowUI(ui, isShow);
    Debug::Log("LoadUI : " + PlainTypeName(typeid(*ui)));
}

void UIManager::UnLoadUI(UITYPE uiType)
{
    auto slot = static_cast<std::size_t>(uiType);
    UIBase* ui = uiArray[slot].Get();
    if (!ui)
        return;
    // Looked up while the screen still exists, since its class is the key to erase.
    auto it = uiTypeDic.find(typeid(*ui));
    if (it == uiTypeDic.end())
        return;
    Debug::Log("UnLoadUI : " + PlainTypeName(typeid(*ui)));
    Object::Destroy(ui->gameObject());
    uiArray[slot].Reset();
    uiTypeDic.erase(it);
}

// Showing a screen that is already listed keeps its old place; it does not become the newest for
// the back key.
void UIManager::ShowUI(UIBase* ui, bool show)
{
    auto it = std::find(openedUI.begin(), openedUI.end(), Ref<UIBase>(ui));
    if (show && it == openedUI.end())
        openedUI.emplace_back(ui);
    else if (!show && it != openedUI.end())
        openedUI.erase(it);
}

void UIManager::InitUI(GameObject* go)
{
    // The parent is set first because local position and scale are relative to it.
    go->SetParent(gameObject());
    go->localPosition = {};
    go->localScale = Vector3::One();
}

} // namespace rd
