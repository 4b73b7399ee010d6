#pragma once
#include "content/GameContent.h"
#include "content/Managers.h"
#include "content/PlayScene.h"
#include "content/StartScene.h"
#include "core/Camera.h"
#include "core/GameObject.h"
#include "core/SceneManager.h"
#include "core/SettingsStore.h"
#include "data/SaveData.h"
#include "screens/UIGameStart.h"
#include "screens/UIManager.h"
#include "screens/UIMessage.h"
#include "support/EngineFixture.h"
#include "ui/Button.h"
#include "ui/ButtonFinder.h"
#include "ui/UIEventSystem.h"

#include <array>
#include <cstdint>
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

    // Launches with a stored run (an empty board) and continues it: yes to the lobby's saved-game
    // question and to its start question, then waits until the battle is on and the lobby hidden.
    void ContinueStoredRun(int stage, int score, int coins, const std::array<std::int32_t, 6>& upgrade)
    {
        SaveData run;
        run.stage = stage;
        run.score = score;
        run.coin = coins;
        run.randomCount = 10;
        run.upgrade = upgrade;
        SettingsStore::SetString("SaveFile", run.ToJson());
        Launch();
        // Quietly looked for: the message box exists only once the lobby's managers do.
        for (int i = 0; i < 600 && !Engine::FindObjectOfType<UIMessage>(); ++i)
            Frames(1);
        ASSERT_NE(Engine::FindObjectOfType<UIMessage>(), nullptr) << "the lobby offers the stored run";
        Seconds(0.5f);
        Tap(UIMessage::Inst()->btnYes.Get());
        Seconds(0.5f);
        ASSERT_TRUE(UIMessage::Inst()->isShow()) << "the start question follows";
        Tap(UIMessage::Inst()->btnYes.Get());
        for (int i = 0; i < 600 && screens()->GetUI<UIGameStart>()->isShow(); ++i)
            Frames(1);
        ASSERT_EQ(SceneManager::ActiveSceneName(), PlayScene::name);
    }
};

} // namespace rd
