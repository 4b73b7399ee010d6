#pragma once
#include "core/BoxCollider.h"
#include "core/Camera.h"
#include "core/Component.h"
#include "core/GameObject.h"
#include "core/Input.h"
#include "support/EngineFixture.h"
#include "ui/Button.h"
#include "ui/UIEventSystem.h"

#include <string>
#include <vector>

namespace rd {

// A world object reading the pointer after the UI, as the placement input does: one string per
// frame in which the pointer went down or up.
class WorldPointerReader : public Component {
public:
    std::vector<std::string> seen;

protected:
    void Update() override
    {
        if (Input::PointerDown() || Input::PointerUp())
            seen.push_back(std::string(Input::PointerDown() ? "down" : "up") + (Input::PointerTaken() ? " taken" : ""));
    }
};

// A UI root far from the battle with its event system and camera, on a phone screen whose pixels
// are not virtual pixels (1080 x 1920 pixels show 720 x 1280 virtual pixels).
class UIFixture : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        platform.screenSize = {1080, 1920};
        root = GameObject::Create("UIManager");
        root->localPosition = {10000, 10000, 0};
        events = root->AddComponent<UIEventSystem>();
        GameObject* cameraObject = GameObject::Create("UICamera", root);
        cameraObject->localPosition = {0, 0, -100};
        camera = cameraObject->AddComponent<Camera>();
        camera->orthographicSize = 640;
        events->uiCamera = camera;
        screen = GameObject::Create("UIScreen", root);
    }

    // A button of a size in virtual pixels whose events are written into the log by name.
    Button* AddButton(GameObject* parent, const std::string& name, Vector3 at, Vector2 size = {200, 80})
    {
        GameObject* o = GameObject::Create(name, parent);
        o->localPosition = at;
        auto* box = o->AddComponent<BoxCollider>();
        box->size = {size.x, size.y, 1};
        auto* button = o->AddComponent<Button>();
        button->onPress = [this, name] { log.push_back(name + " press"); };
        button->onRelease = [this, name] { log.push_back(name + " release"); };
        button->onClick = [this, name] { log.push_back(name + " click"); };
        return button;
    }

    // Screen pixels of a point given in virtual pixels from an object's position.
    Vector2 ScreenOf(const GameObject* o, Vector3 offset = {}) const
    {
        return camera->WorldToScreenPoint(o->position() + offset);
    }

    // Press and release on two frames.
    void Tap(Vector2 at)
    {
        platform.PressPointer(at);
        Frames(1);
        platform.ReleasePointer(at);
        Frames(1);
    }

    GameObject* root = nullptr;
    GameObject* screen = nullptr;
    UIEventSystem* events = nullptr;
    Camera* camera = nullptr;
    std::vector<std::string> log;
};

} // namespace rd
