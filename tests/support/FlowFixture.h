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
#include "ui/ButtonFinder.h"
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

    Button* FindButton(std::string_view name) { return ButtonFinder::Find(name); }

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

    Vector2 ScreenPointOf(GameObject* o) { return ButtonFinder::ScreenPointOf(*o); }

    void Seconds(float s) { Frames(static_cast<int>(s / platform.frameTime + 0.5f)); }

    UIManager* screens() { return Engine::FindObjectOfType<UIManager>(); }
};

} // namespace rd
