/*
 * Registers content functions for two scenes. The lobby's only calls Managers, while the start
 * scene's builds its widget tree by hand with Widgets and hands the background, logo and language
 * panel to a GameStart component, whose handlers the two language buttons call.
 */
#include "content/StartScene.h"

#include "content/Managers.h"
#include "content/Palette.h"
#include "content/Widgets.h"
#include "ui/Sprite.h"
#include "core/Camera.h"
#include "core/GameObject.h"
#include "core/SceneManager.h"
#include "screens/GameStart.h"
#include "ui/Button.h"
#include "ui/UIEventSystem.h"

namespace rd {

namespace {
void BuildStart()
{
    Managers::CreateForStart();
    // The start scene has its own screen space until the screen manager exists.
    GameObject* root = GameObject::Create("StartCanvas");
    // Stays inactive until the end of the build, so that GameStart is not active before its three
    // object fields are set.
    root->SetActive(false);
    root->localPosition = Managers::uiOrigin + Vector3{0, 0, 5000};
    GameObject* cameraObject = GameObject::Create("StartCamera", root);
    // Relative to the root, so the camera keeps its 100 units from the widgets wherever the root
    // is placed.
    cameraObject->localPosition = {0, 0, -100};
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->orthographicSize = 640;
    root->AddComponent<UIEventSystem>()->uiCamera = camera;
    auto* start = root->AddComponent<GameStart>();

    GameObject* background = Widgets::AddPanel(root, "background", {}, 760, 1600, Palette::backdrop)->gameObject();
    background->SetActive(false);
    start->background = background;
    GameObject* logo = GameObject::Create("logo", root);
    Widgets::AddPanel(logo, "mark", {0, 80, 0}, 260, 260, Palette::accent, "logo");
    Widgets::AddLabel(logo, "name", {0, -120, 0}, "[FFC107]RANDOM[-] DEFENCE", 60);
    logo->SetActive(false);
    start->logo = logo;

    GameObject* panel = Widgets::AddModal(root, "panelLanguage", 600, 420);
    Widgets::AddLabel(panel, "title", {0, 120, 0}, "언어 / Language", 40);
    // AddModal puts its cover's touch area at depth 1 by default. Both language buttons need a
    // greater depth to win presses over it, hence 2.
    Widgets::AddButton(panel, "btnKorean", {0, 10, 0}, 420, 90, Widgets::Call(start, &GameStart::OnLanguage_Korean), "한국어",
                       Palette::buttonBlue)
        ->depth = 2;
    Widgets::AddButton(panel, "btnEnglish", {0, -110, 0}, 420, 90, Widgets::Call(start, &GameStart::OnLanguage_English),
                       "English", Palette::buttonBlue)
        ->depth = 2;
    panel->SetActive(false);
    start->panelLanguage = panel;
    root->SetActive(true);
}
} // namespace

void StartScene::Register()
{
    SceneManager::RegisterScene(name, [] { BuildStart(); });
    SceneManager::RegisterScene(lobby, [] { Managers::CreateForLobby(); });
}

} // namespace rd
