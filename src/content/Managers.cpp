/*
 * Builds the long-lived objects in two stages: settings and sound for the start scene, then the
 * screen manager with its camera and message box, followed by the player record and the services.
 * Each stage looks for what already exists, so calling it again on a later scene change adds no
 * second copy. The order within the lobby stage matters, because activating the screen manager
 * comes before the player record is created.
 */
#include "content/Managers.h"

#include "content/NoticeLayout.h"
#include "content/Palette.h"
#include "content/Widgets.h"
#include "core/Camera.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/TweenScale.h"
#include "data/PlayerData.h"
#include "screens/UIManager.h"
#include "screens/UIMessage.h"
#include "services/AdsManager.h"
#include "services/Global.h"
#include "services/GooglePlayGameInfo.h"
#include "services/RunSaver.h"
#include "sound_language/AudioManager.h"
#include "ui/Label.h"
#include "ui/UIEventSystem.h"

namespace rd {

namespace {
// Marks the object as surviving scene changes before the component is added, so the component
// starts on an object that is already kept. It does not look for an existing one; callers must do
// that.
template <class T>
void Persistent(const char* name)
{
    GameObject* o = GameObject::Create(name);
    Object::DontDestroyOnLoad(o);
    o->AddComponent<T>();
}

// Returns the box still inactive, unlike the screen layouts, since it is to appear only when there
// is a message.
GameObject* BuildMessageBox(GameObject* parent)
{
    GameObject* box = GameObject::Create("UIMessage", parent);
    box->SetActive(false);
    auto* message = box->AddComponent<UIMessage>();
    GameObject* frame = Widgets::AddModal(box, "frame", 600, 380, 20);
    LocalizationManager* text = Widgets::AddLocalized(frame, "labelText", {0, 60, 0}, "", "", 34);
    text->isAuto = false;
    message->localization = text;
    message->labelText = text->label;
    // A message may carry strong markup colours (a red star) that read on the frame only with a halo.
    message->labelText->outline = true;
    message->labelText->maxWidth = 560;
    message->btnYes = Widgets::AddButton(frame, "btnYes", {-130, -110, 0}, 220, 90,
                                         Widgets::Call(message, &UIMessage::OnClickYes), {}, Palette::buttonGreen);
    message->btnNo = Widgets::AddButton(frame, "btnNo", {130, -110, 0}, 220, 90,
                                        Widgets::Call(message, &UIMessage::OnClickNo), {}, Palette::buttonGrey);
    // The answers speak the language, as the other questions' do.
    Widgets::Caption(message->btnYes.Get(), "예", "YES", 30);
    Widgets::Caption(message->btnNo.Get(), "아니오", "NO", 30);
    // One above the 20 given to the modal, so the answers lie over their own frame.
    message->btnYes->depth = message->btnNo->depth = 21;
    auto* open = box->AddComponent<TweenScale>();
    open->from = Vector3::One() * 0.8f;
    open->to = Vector3::One();
    open->duration = 0.2f;
    // Off at first, so the box's growth from 0.8 to full size in 0.2 seconds waits until the
    // message screen starts it through the reference below.
    open->SetEnabled(false);
    message->tween = open;
    return box;
}
} // namespace

void Managers::CreateForStart()
{
    if (!Engine::FindObjectOfType<Global>())
        Persistent<Global>("Global");
    if (!Engine::FindObjectOfType<AudioManager>())
        Persistent<AudioManager>("AudioManager");
}

GameObject* Managers::CreateForLobby()
{
    // The screen manager stands for the whole group: if it is found, the record and services below
    // are not looked for one by one.
    if (UIManager* existing = Engine::FindObjectOfType<UIManager>())
        return existing->gameObject();
    GameObject* root = GameObject::Create("UIManager");
    Object::DontDestroyOnLoad(root);
    // Inactive until the camera, message box and notice are attached, so the manager and event
    // system do not become active with parts missing.
    root->SetActive(false);
    root->localPosition = uiOrigin;
    GameObject* cameraObject = GameObject::Create("UICamera", root);
    // Relative to the root: with uiOrigin at 100000 the camera stands at 99900 in the world, 100
    // in front of the screens.
    cameraObject->localPosition = {0, 0, -100};
    auto* camera = cameraObject->AddComponent<Camera>();
    root->AddComponent<UIEventSystem>()->uiCamera = camera;
    BuildMessageBox(root);
    NoticeLayout::Add(root);
    auto* manager = root->AddComponent<UIManager>();
    manager->cam = camera;
    root->SetActive(true);

    // After the screens: a first launch's lobby proposes a nickname before the record stores "GUEST".
    Persistent<PlayerData>("PlayerData");
    Persistent<RunSaver>("RunSaver");
    Persistent<AdsManager>("AdsManager");
    Persistent<GooglePlayGameInfo>("GooglePlayGameInfo");
    return root;
}

GameObject* Managers::Create()
{
    // Comes first so that settings and sound exist before the screen manager is activated.
    CreateForStart();
    return CreateForLobby();
}

} // namespace rd
