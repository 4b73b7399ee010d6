/*
 * Checks how scripted input reaches the game, and that the headless backend records the services
 * asked of it. Press, move and type calls queue up on the platform between frames, and the next
 * frame shows them to Update through the static Input functions. A probe component writes down
 * what it saw in each frame, so the tests can compare whole sequences. The last test works without
 * an engine and looks only at the life of the data folder.
 */
#include "core/Component.h"
#include "core/GameObject.h"
#include "core/Input.h"
#include "support/EngineFixture.h"

#include <functional>
#include <string>

namespace rd {
namespace {

// What Update saw of the pointer and back key, one string per frame.
class InputProbe : public Component {
public:
    // Words for the flags that are set come first, in a fixed order, then the position cut to
    // whole numbers, such as "down held 10,20".
    std::vector<std::string> seen;
    void Update() override
    {
        std::string s;
        if (Input::PointerDown())
            s += "down ";
        if (Input::PointerHeld())
            s += "held ";
        if (Input::PointerUp())
            s += "up ";
        if (Input::BackKeyDown())
            s += "back-down ";
        if (Input::BackKeyUp())
            s += "back-up ";
        Vector2 p = Input::pointerPosition();
        s += std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
        seen.push_back(s);
    }
};

using InputTest = EngineFixture;

TEST_F(InputTest, ScriptedPointerAndBackKeyReachUpdateFrameByFrame)
{
    auto* probe = GameObject::Create("probe")->AddComponent<InputProbe>();
    platform.PressPointer({10, 20});
    Frames(1);
    platform.MovePointer({30, 40});
    Frames(1);
    platform.ReleasePointer({35, 45});
    platform.PressBack();
    Frames(1);
    platform.ReleaseBack();
    Frames(1);
    // A tap inside one frame is pressed and released in that frame.
    platform.PressPointer({1, 2});
    // Down and up are both reported for this frame but held is not, because the pointer is already
    // released when Update looks.
    platform.ReleasePointer({1, 2});
    Frames(1);
    // The pointer stays at 35,45 through the fourth frame, as a release does not reset its
    // position.
    EXPECT_EQ(probe->seen, (std::vector<std::string>{"down held 10,20", "held 30,40", "up back-down 35,45",
                                                     "back-up 35,45", "down up 1,2"}));
}

TEST_F(InputTest, EditingKeysAndTypedTextLastOneFrame)
{
    // Room for exactly two frames, indexed by the counter that the callback raises, so the test
    // may not run more than Frames(2).
    bool seen[2][2] = {};
    std::string typed[2];
    struct Probe : Component {
        std::function<void()> onUpdate;
        void Update() override { onUpdate(); }
    };
    auto* probe = GameObject::Create("probe")->AddComponent<Probe>();
    int frame = 0;
    // Captures the test's locals by reference, so no frame may run after the test body returns.
    probe->onUpdate = [&] {
        seen[frame][0] = Input::BackspaceDown();
        seen[frame][1] = Input::SubmitDown();
        typed[frame] = Input::typedText();
        ++frame;
    };
    platform.TypeText("한글");
    platform.PressBackspace();
    platform.PressSubmit();
    // The keys and text go in once. The first frame must see them and the second must find them
    // cleared.
    Frames(2);
    EXPECT_TRUE(seen[0][0]);
    EXPECT_TRUE(seen[0][1]);
    EXPECT_EQ(typed[0], "한글");
    EXPECT_FALSE(seen[1][0]);
    EXPECT_FALSE(seen[1][1]);
    EXPECT_EQ(typed[1], "");
}

TEST_F(InputTest, HeadlessBackendRecordsItsServices)
{
    platform.OpenURL("https://example.invalid/store");
    platform.Quit();
    platform.PlaySound("click.wav", 0.25f);
    platform.TypeText("GUEST");
    EXPECT_EQ(platform.openedUrls.back(), "https://example.invalid/store");
    EXPECT_EQ(platform.quitRequests, 1);
    ASSERT_EQ(platform.playedSounds.size(), 1u);
    EXPECT_FLOAT_EQ(platform.playedSounds[0].volume, 0.25f);
    EXPECT_EQ(platform.TakeTypedText(), "GUEST");
    // Taking the text also empties it, so a second call finds nothing.
    EXPECT_EQ(platform.TakeTypedText(), "");
    platform.composition = "하";
    // The cast makes the call through the base interface, so the field set on the headless backend
    // is seen to reach a caller that knows only Platform.
    EXPECT_EQ(static_cast<Platform&>(platform).CompositionText(), "하");
    static_cast<Platform&>(platform).SetTextInput(true);
    EXPECT_TRUE(platform.textInput);
    EXPECT_TRUE(std::filesystem::is_directory(platform.DataFolder()));
    platform.deviceId = "device-7";
    EXPECT_EQ(platform.DeviceUniqueIdentifier(), "device-7");
    platform.screenSize = {1080, 1920};
    EXPECT_EQ(platform.ScreenSize(), (Vector2{1080, 1920}));
}

TEST(HeadlessPlatform, RemovesItsTemporaryDataFolder)
{
    // Declared outside the block so that the path outlives the platform whose destructor removes
    // the folder.
    std::filesystem::path folder;
    {
        HeadlessPlatform platform;
        folder = platform.DataFolder();
        EXPECT_TRUE(std::filesystem::exists(folder));
    }
    EXPECT_FALSE(std::filesystem::exists(folder));
}

} // namespace
} // namespace rd
