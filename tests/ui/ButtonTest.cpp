/*
 * Checks how pointer input becomes button presses, releases and clicks, and when a press is left
 * to the world behind the UI. Tests queue pointer changes on the platform, run frames so that the
 * event system handles them, then compare the log the buttons write to. The world reader notes the
 * same gestures and whether the UI had taken them. Because the log adds up, tests clear it between
 * gestures.
 */
#include "core/Debug.h"
#include "ui/Button.h"
#include "ui/UIEventSystem.h"
#include "UIFixture.h"

#include <functional>
#include <string>
#include <vector>

namespace rd {
namespace {

using Log = std::vector<std::string>;
using ButtonTest = UIFixture;

TEST_F(ButtonTest, ScreenPixelsMapToVirtualPixelsOfTheUIPlane)
{
    struct Case {
        Vector2 pixel;
        Vector2 expected;
    };
    // Relative to the camera: 1080 x 1920 pixels show 720 x 1280 virtual pixels, y up.
    const Case cases[] = {
        {{540, 960}, {0, 0}}, {{0, 0}, {-360, 640}}, {{1080, 1920}, {360, -640}}, {{810, 480}, {180, 320}}};
    for (bool ownScreenSize : {false, true}) {
        // A camera sized in virtual pixels of its own still takes the pointer in platform pixels.
        if (ownScreenSize)
            camera->SetScreenSize({720, 1280});
        // Both passes expect the same points. For pixel (810, 480), x is (810 - 540) * 720 / 1080
        // = 180 and y is (960 - 480) * 1280 / 1920 = 320; the checks add 10000 for the camera's
        // own position.
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.pixel.x) + "," + std::to_string(c.pixel.y) +
                         (ownScreenSize ? " own size" : ""));
            Vector3 point;
            ASSERT_TRUE(events->ScreenToUIPoint(c.pixel, point));
            EXPECT_NEAR(point.x, 10000 + c.expected.x, 1e-2f);
            EXPECT_NEAR(point.y, 10000 + c.expected.y, 1e-2f);
        }
    }
}

TEST_F(ButtonTest, PressAndReleaseOverTheButtonClickAndTheWorldNeverSeesTheGesture)
{
    Button* ok = AddButton(screen, "ok", {100, -200, 0});
    auto* world = GameObject::Create("UnitController")->AddComponent<WorldPointerReader>();
    bool heldTaken = false;
    // Off centre but still on the button, 90 to the right; the press at 110 further down misses
    // it.
    Vector2 at = ScreenOf(ok->gameObject(), {90, 35, 0});

    platform.PressPointer(at);
    Frames(1);
    EXPECT_EQ(log, (Log{"ok press"}));
    EXPECT_TRUE(ok->isPressed());
    EXPECT_EQ(events->pressedButton(), ok);
    Frames(1);
    // Read in a frame between press and release, to show that the pointer stays taken while it is
    // held.
    heldTaken = Input::PointerTaken();
    platform.ReleasePointer(at);
    Frames(1);

    EXPECT_EQ(log, (Log{"ok press", "ok release", "ok click"}));
    EXPECT_FALSE(ok->isPressed());
    EXPECT_TRUE(heldTaken);
    // The world can still read the gesture, but finds it marked as taken.
    EXPECT_EQ(world->seen, (Log{"down taken", "up taken"}));
    // The selection outlasts the release, and the later press beside the button clears it.
    EXPECT_EQ(events->selectedObject(), ok->gameObject());

    // A press beside the button belongs to the world.
    Tap(ScreenOf(ok->gameObject(), {110, 0, 0}));
    EXPECT_EQ(log.size(), 3u);
    EXPECT_EQ(world->seen, (Log{"down taken", "up taken", "down", "up"}));
    EXPECT_EQ(events->selectedObject(), nullptr);
}

TEST_F(ButtonTest, ReleaseOffTheButtonIsNoClickButBackOnItIs)
{
    Button* ok = AddButton(screen, "ok", {0, 0, 0});
    Vector2 on = ScreenOf(ok->gameObject());
    Vector2 off = ScreenOf(ok->gameObject(), {0, 300, 0});

    platform.PressPointer(on);
    Frames(1);
    platform.MovePointer(off);
    Frames(1);
    platform.ReleasePointer(off);
    Frames(1);
    // The button hears of the release even with the pointer elsewhere; just the click is missing.
    EXPECT_EQ(log, (Log{"ok press", "ok release"}));

    log.clear();
    platform.PressPointer(on);
    Frames(1);
    platform.MovePointer(off);
    Frames(1);
    // Leaving does not cancel the press: what counts is where the pointer is at the release.
    // Returning and releasing share one frame here.
    platform.MovePointer(on);
    platform.ReleasePointer(on);
    Frames(1);
    EXPECT_EQ(log, (Log{"ok press", "ok release", "ok click"}));

    // Pressed and released within one frame.
    log.clear();
    // Both changes arrive before a frame runs, and neither may be lost.
    platform.PressPointer(on);
    platform.ReleasePointer(on);
    Frames(1);
    EXPECT_EQ(log, (Log{"ok press", "ok release", "ok click"}));
}

TEST_F(ButtonTest, ButtonsThatCannotBePressedLetThePressThroughToTheWorld)
{
    struct Case {
        const char* name;
        std::function<void(Button*)> spoil;
    };
    const Case cases[] = {
        // The one-time continue button after its use.
        {"touch area disabled", [](Button* b) { b->touchArea()->SetEnabled(false); }},
        {"button disabled", [](Button* b) { b->SetEnabled(false); }},
        {"screen inactive", [](Button* b) { b->gameObject()->parent()->SetActive(false); }},
        {"UI root inactive", [this](Button*) { root->SetActive(false); }},
        {"no collider", [](Button* b) { Object::Destroy(b->touchArea()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case that switches the root off leaves it so, and the next one needs it on again.
        root->SetActive(true);
        // A panel for each case, so that switching off the button's parent leaves the shared
        // screen alone.
        GameObject* panel = GameObject::Create("panel", screen);
        Button* button = AddButton(panel, "btnContinue", {0, 0, 0});
        auto* world = GameObject::Create("world")->AddComponent<WorldPointerReader>();
        // One frame with the button intact, then one after the change, so that the tap meets a
        // settled state.
        Frames(1);
        c.spoil(button);
        Frames(1);
        log.clear();
        Tap(ScreenOf(button->gameObject()));
        EXPECT_EQ(log, Log{});
        // Neither entry says "taken": the UI left the whole gesture to the world.
        EXPECT_EQ(world->seen, (Log{"down", "up"}));
        // Both go before the next case, whose tap hits the same spot and must meet its own objects
        // alone.
        Object::Destroy(panel);
        Object::Destroy(world->gameObject());
        Frames(1);
    }
}

TEST_F(ButtonTest, TheTopmostButtonTakesThePress)
{
    // Drawn in this order: back, then the panel over it, then the panel's child; a popup laid out
    // first but given a higher depth sits above them all.
    Button* popup = AddButton(screen, "popup", {0, 0, 0}, {100, 100});
    popup->depth = 1;
    Button* back = AddButton(screen, "back", {0, 0, 0}, {600, 600});
    GameObject* panel = AddButton(screen, "panel", {0, 0, 0}, {400, 400})->gameObject();
    Button* inner = AddButton(panel, "inner", {0, 0, 0}, {200, 200});

    // All four are centred, so they reach 50, 100, 200 and 300 from the middle. An offset of 80 is
    // past the popup but on inner, 150 is past inner but on the panel, and 250 leaves just back.
    struct Case {
        Vector3 offset;
        const char* expected;
    };
    const Case cases[] = {
        {{0, 0, 0}, "popup"}, {{80, 0, 0}, "inner"}, {{150, 150, 0}, "panel"}, {{250, -250, 0}, "back"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        log.clear();
        Tap(ScreenOf(screen, c.offset));
        EXPECT_EQ(log, (Log{std::string(c.expected) + " press", std::string(c.expected) + " release",
                            std::string(c.expected) + " click"}));
    }

    // What lies below takes over once the top is gone.
    popup->gameObject()->SetActive(false);
    // A disabled touch area is enough to be passed over; the panel then wins over back, which is
    // drawn before it.
    inner->touchArea()->SetEnabled(false);
    log.clear();
    Tap(ScreenOf(screen));
    EXPECT_EQ(log, (Log{"panel press", "panel release", "panel click"}));

    // Depth ties fall back to drawing order, depth beats it.
    back->depth = 1;
    // The panel is still drawn later and lies under the pointer, but back now has the higher
    // depth.
    log.clear();
    Tap(ScreenOf(screen));
    EXPECT_EQ(log, (Log{"back press", "back release", "back click"}));
}

TEST_F(ButtonTest, AButtonHiddenWhilePressedHearsNothingMore)
{
    Button* ok = AddButton(screen, "ok", {0, 0, 0});
    Vector2 at = ScreenOf(ok->gameObject());
    // Its own press opens another screen over this one.
    ok->onPress = [&] {
        log.push_back("ok press");
        screen->SetActive(false);
    };
    platform.PressPointer(at);
    Frames(1);
    platform.ReleasePointer(at);
    Frames(1);
    // Neither a release nor a click follows, although the pointer was let go over the same spot.
    EXPECT_EQ(log, (Log{"ok press"}));
    EXPECT_FALSE(ok->isPressed());

    // Destroyed while held: the release finds nothing.
    screen->SetActive(true);
    // Replaces the handler that hid the screen, so that this time the button stays visible until
    // it is destroyed.
    ok->onPress = [&] { log.push_back("ok press"); };
    log.clear();
    platform.PressPointer(at);
    Frames(1);
    Object::Destroy(ok->gameObject());
    Frames(1);
    platform.ReleasePointer(at);
    Frames(1);
    EXPECT_EQ(log, (Log{"ok press"}));
    // The event system must not keep pointing at the destroyed button.
    EXPECT_EQ(events->pressedButton(), nullptr);
}

TEST_F(ButtonTest, MissingCameraOrColliderIsLoggedOnce)
{
    GameObject* o = GameObject::Create("btnBare", screen);
    // Added by hand instead of through AddButton, so that the button has no collider.
    o->AddComponent<Button>();
    events->uiCamera.Reset();
    Tap({540, 960});
    Tap({540, 960});
    int cameraLines = 0;
    // Counted line by line, since a plain search could not tell one message from a repeat on the
    // second tap.
    for (const auto& line : Debug::Lines())
        cameraLines += line.text == "UIEventSystem on UIManager has no uiCamera";
    EXPECT_EQ(cameraLines, 1);
    EXPECT_TRUE(Debug::Contains("Button btnBare has no BoxCollider: it takes no presses", Debug::Level::Warning));
}

} // namespace
} // namespace rd
