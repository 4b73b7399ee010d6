#include "ShotFixture.h"

#include "screens/UIGameMenu.h"
#include "ui/Label.h"

namespace rd {
namespace {

// While the play scene loads, the loading screen covers the battle screen being set up behind it.
TEST_F(ShotFixture, TheLoadingScreenCoversTheBattleScreenWhileTheSceneLoads)
{
    IntoLobby(Language::English);
    Tap("btnStart");
    ASSERT_TRUE(RunUntil([&] { return Screen<UILoading>() && Screen<UIGameMenu>(); }));
    Frames(3);
    SDL_Surface* frame = Shot("loading_en");
    // The battle screen's stage and coin labels sit at the top, its buttons at the bottom.
    for (const char* name : {"btnUpgrade0", "btnNext"}) {
        Button* button = ButtonFinder::Find(name);
        ASSERT_NE(button, nullptr) << name;
        const SceneRenderer::Element* drawn = Drawn(button->gameObject());
        ASSERT_NE(drawn, nullptr) << name;
        EXPECT_LT(Share(frame, drawn->rect, drawn->color), 0.05f) << name << " shows through the loading screen";
    }
    EXPECT_GT(Share(frame, {0, 0, 720, 300}, Palette::backdrop), 0.95f);
}

} // namespace
} // namespace rd
