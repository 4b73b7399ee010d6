#pragma once
#include "content/GameContent.h"
#include "content/Managers.h"
#include "content/StartScene.h"
#include "core/Camera.h"
#include "core/GameObject.h"
#include "core/SceneManager.h"
#include "screens/UIManager.h"
#include "support/EngineFixture.h"
#include "ui/Button.h"
#include "ui/UIEventSystem.h"

#include <string_view>

namespace rd {

// A launch from the start scene, driven the way a player does: by tapping the screens' buttons.
class FlowFixture : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        GameContent::Register();
    }

    void Launch()
    {
        SceneManager::LoadScene(StartScene::name);
        Frames(1);
    }

    // The active button of that name under any screen space, or null.
    Button* FindButton(std::string_view name)
    {
        for (GameObject* o : engine->objects())
            if (o && o->activeInHierarchy() && o->name == name)
                if (Button* b = o->GetComponent<Button>())
                    return b;
        return nullptr;
    }

    // Taps a button where it appears on the screen: press in one frame, release in the next.
    void Tap(Button* button)
    {
        ASSERT_NE(button, nullptr);
        Vector2 at = ScreenPointOf(button->gameObject());
        platform.PressPointer(at);
        Frames(1);
        platform.ReleasePointer(at);
        Frames(1);
    }
    void Tap(std::string_view name) { Tap(FindButton(name)); }

    Vector2 ScreenPointOf(GameObject* o)
    {
        // The screen space the object belongs to is the one whose event system is above it.
        for (GameObject* p = o; p; p = p->parent())
            if (auto* events = p->GetComponent<UIEventSystem>())
                return events->uiCamera->WorldToScreenPoint(o->position());
        return {};
    }

    void Seconds(float s) { Frames(static_cast<int>(s / platform.frameTime + 0.5f)); }

    UIManager* screens() { return Engine::FindObjectOfType<UIManager>(); }
};

} // namespace rd
