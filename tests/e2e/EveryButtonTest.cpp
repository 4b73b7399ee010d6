/*
 * Presses the buttons a player can reach at a list of places in the game and demands that each
 * press changes something seen or kept. For a place, one launch goes there and collects the paths
 * of the pressable buttons; then each path gets a fresh launch of its own, so that one press
 * cannot influence the next. Around the press, snapshots of the drawn objects and stored data are
 * compared, leaving out whatever also changes when nothing is touched. The method depends on
 * launches being repeatable: same seed, same stored values, same way to the place.
 */
#include "app/ScreenLookup.h"
#include "battle/Monster.h"
#include "battle/MonsterManager.h"
#include "battle/Unit.h"
#include "content/GameContent.h"
#include "content/StartScene.h"
#include "core/BoxCollider.h"
#include "core/Debug.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Graphic.h"
#include "core/Random.h"
#include "core/SceneManager.h"
#include "core/SettingsStore.h"
#include "data/SaveData.h"
#include "platform/headless/HeadlessPlatform.h"
#include "screens/GameStart.h"
#include "screens/NoticeBanner.h"
#include "screens/UIAchievement.h"
#include "screens/UIGameMenu.h"
#include "screens/UIGameStart.h"
#include "screens/UILoading.h"
#include "screens/UIManager.h"
#include "screens/UIMessage.h"
#include "screens/UIOption.h"
#include "screens/UIRank.h"
#include "services/GameConfig.h"
#include "ui/Button.h"
#include "ui/ButtonFinder.h"
#include "ui/InputField.h"
#include "ui/Label.h"
#include "ui/Sprite.h"
#include "ui/UIEventSystem.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace rd {
namespace {

// A launch of its own: a fresh backend, data folder and engine, driven by taps like a player.
class Launch {
public:
    explicit Launch(const std::function<void()>& storeBefore)
    {
        Debug::Clear();
        Debug::SetEcho(false);
        engine = std::make_unique<Engine>(platform);
        // A fixed seed makes launches repeat themselves, so a path collected in one can be found
        // again in the next.
        Random::InitState(1);
        GameContent::Register();
        // Runs after the engine is built and before the start scene loads, so the game finds these
        // values when it starts.
        storeBefore();
        SceneManager::LoadScene(StartScene::name);
        Frames(1);
    }
    // Takes the engine down first, while the platform it was built on and the screen lookup still
    // exist.
    ~Launch() { engine.reset(); }
    Launch(const Launch&) = delete;
    Launch& operator=(const Launch&) = delete;

    void Frames(int count) { engine->RunFrames(count); }
    template <class F>
    bool RunUntil(F condition, int maxFrames = 60 * 30)
    {
        // The condition is tested before each frame and once more at the end. The default limit is
        // 60 * 30 = 1800 frames.
        for (int i = 0; i < maxFrames && !condition(); ++i)
            Frames(1);
        return condition();
    }
    // Press on one frame, release on the next, where the button shows.
    void Tap(const Button& button)
    {
        // The point is worked out once, so press and release land on the same spot even if the
        // button moves in the frame between them.
        Vector2 at = ButtonFinder::ScreenPointOf(*button.gameObject());
        platform.PressPointer(at);
        Frames(1);
        platform.ReleasePointer(at);
        Frames(1);
    }
    bool Tap(std::string_view name)
    {
        // A missing button gives false rather than a failure here, which lets the ways to a place
        // be chained with && and stop at the first step that does not work.
        Button* button = ButtonFinder::Find(name);
        if (!button)
            return false;
        Tap(*button);
        return true;
    }
    void Back()
    {
        platform.PressBack();
        Frames(1);
        platform.ReleaseBack();
        Frames(1);
    }
    template <class T>
    T* Shown()
    {
        // A screen can be loaded yet hidden; such a one counts as absent and gives null.
        return screens.Shown<T>() ? screens.Loaded<T>() : nullptr;
    }

    HeadlessPlatform platform;
    std::unique_ptr<Engine> engine;
    ScreenLookup screens;
};

std::string PathOf(const GameObject& o)
{
    // Builds the path from the root down, as in UIManager/UIGameStart/btnStart.
    return o.parent() ? PathOf(*o.parent()) + "/" + o.name : o.name;
}

// What a player can see or keep: every shown object with where it is and what it shows, the
// keyboard, the stored settings, the pages asked for, a quit and the scene. One entry per object.
using Snapshot = std::map<std::string, std::string>;

Snapshot Take(Launch& game)
{
    Snapshot shot;
    for (GameObject* o : Engine::Current().objects()) {
        // Drawn: a graphic on the screens, a unit or a monster on the board.
        if (!o || !o->activeInHierarchy() ||
            !(o->GetComponent<Graphic>() || o->GetComponent<Unit>() || o->GetComponent<Monster>()))
            continue;
        Vector3 p = o->position();
        Vector3 s = o->lossyScale();
        // Positions are rounded to whole units and the scale to two decimals, so a drift from 10.2
        // to 10.4 is no change.
        std::string seen = fmt::format("{:.0f},{:.0f} x{:.2f}", p.x, p.y, s.x);
        if (const auto* label = o->GetComponent<Label>())
            seen += fmt::format(" \"{}\" a{:.2f}", label->text(), label->alpha);
        if (const auto* sprite = o->GetComponent<Sprite>())
            seen += fmt::format(" #{:.2f}{:.2f}{:.2f} a{:.2f}", sprite->color.r, sprite->color.g, sprite->color.b, sprite->alpha);
        std::string key = PathOf(*o);
        // Pooled objects share names: number them in their order.
        for (int n = 1; shot.contains(key); ++n)
            key = PathOf(*o) + "#" + std::to_string(n);
        shot.emplace(std::move(key), std::move(seen));
    }
    // Reads the file on disk, so a setting counts once it has been written there. If the file does
    // not exist yet, the text stays empty.
    std::ifstream file(game.platform.DataFolder() / "settings.json");
    std::stringstream settings;
    settings << file.rdbuf();
    shot["#settings"] = settings.str();
    shot["#keyboard"] = game.platform.textInput ? "up" : "down";
    shot["#pages"] = fmt::format("{}", fmt::join(game.platform.openedUrls, " "));
    shot["#quit"] = std::to_string(game.platform.quitRequests);
    shot["#scene"] = SceneManager::ActiveSceneName();
    return shot;
}

// The entries that differ between two snapshots, an entry present in one only included.
std::set<std::string> Changed(const Snapshot& a, const Snapshot& b)
{
    std::set<std::string> out;
    // The first pass finds entries that changed or vanished, the second those that are new. Either
    // pass alone would miss a panel opening or one closing.
    for (const auto& [key, value] : a)
        if (auto it = b.find(key); it == b.end() || it->second != value)
            out.insert(key);
    for (const auto& [key, value] : b)
        if (!a.contains(key))
            out.insert(key);
    return out;
}

// A button a player can press now: it answers presses or clicks (a text field takes the focus), shows inside the screen with a
// touch area of some size, and nothing lies over it.
bool Pressable(const Button& button, const UIEventSystem& events, Vector2 screen)
{
    const GameObject& o = *button.gameObject();
    if (!button.TakesPresses() || (!button.onClick && !button.onPress && !o.GetComponent<InputField>()))
        return false;
    Vector3 scale = o.lossyScale();
    // The touch area is measured after scaling: 100 units at a scale of 0.03 leave 3, below the
    // limit of 4. The absolute value lets mirrored objects with a negative scale pass.
    Vector3 size = button.touchArea()->size;
    if (std::fabs(size.x * scale.x) < 4 || std::fabs(size.y * scale.y) < 4)
        return false;
    Vector2 at = ButtonFinder::ScreenPointOf(o);
    if (at.x < 0 || at.y < 0 || at.x > screen.x || at.y > screen.y)
        return false;
    // Asks the event system what a touch at this point would hit. Another button in front gives a
    // different pointer, and the covered one is left out.
    return events.ButtonAt(at) == &button;
}

// Where a player stands before pressing: what was stored before the launch, the way there, and
// the part of the screens whose buttons are pressed there (a path prefix).
struct Place {
    // Both functions run again in every launch for the place, once to list the buttons and once
    // per button, so they must lead to the same state each time. The scope ends in a slash so that
    // UIOption/panel/ does not also match UIOption/panelHelpMenu/.
    const char* name;
    std::function<void()> store;
    std::function<bool(Launch&)> reach;
    const char* scope;
};

// With language and name stored, the lobby comes up without the first-start questions. The best
// stage decides what the start button does: at 10 it leads straight to loading, at 40 it first
// asks about a quick start.
void Returning(int bestStage)
{
    SettingsStore::SetInt("Language", 1);
    SettingsStore::SetString("NickName", "Kim");
    SettingsStore::SetInt("BestScore", 5000);
    SettingsStore::SetInt("BestStage", bestStage);
    SettingsStore::SetInt("Review", 1);
}

bool InLobby(Launch& game)
{
    // The comma expression runs thirty more frames once the lobby is free of loading screen and
    // message, and then yields true.
    return game.RunUntil([&] { return game.Shown<UIGameStart>() && !game.Shown<UILoading>() && !game.Shown<UIMessage>(); }) &&
           (game.Frames(30), true);
}

bool InBattle(Launch& game)
{
    // Needs a place stored with Returning(40): the buttons btnYes and btnStartJust belong to the
    // quick start questions.
    return InLobby(game) && game.Tap("btnStart") && game.Tap("btnYes") && game.Tap("btnStartJust") &&
           game.RunUntil([&] {
               return game.Shown<UIGameMenu>() && !game.Shown<UILoading>() && Engine::FindObjectOfType<MonsterManager>();
           }) &&
           (game.Frames(30), true);
}

bool Open(Launch& game, const char* button) { return game.Tap(button) && (game.Frames(30), true); }

// Each row gives the name, the stored values, the way there and the path prefix. A new row is
// picked up by the test below without further changes.
const Place kPlaces[] = {
    {"language", [] {}, [](Launch& g) {
         // The start object or its panel may not be there in the first frames, so the pointers are
         // tested before use.
         return g.RunUntil([] {
             auto* start = Engine::FindObjectOfType<GameStart>();
             return start && start->panelLanguage && start->panelLanguage->activeSelf();
         });
     }, "StartCanvas/panelLanguage/"},
    {"first nickname", [] {}, [](Launch& g) {
         // Nothing is waited for before this tap, so the language buttons must be up after the
         // single frame the constructor runs.
         return g.Tap("btnEnglish") && g.RunUntil([&] {
             auto* lobby = g.Shown<UIGameStart>();
             return lobby && lobby->panelNickName && lobby->panelNickName->activeSelf();
         }) && (g.Frames(30), true);
     }, "UIManager/UIGameStart/panelNickName/"},
    {"lobby", [] { Returning(10); }, InLobby, "UIManager/"},
    {"nickname", [] { Returning(10); }, [](Launch& g) { return InLobby(g) && Open(g, "btnNickName"); },
     "UIManager/UIGameStart/panelNickName/"},
    {"quick start question", [] { Returning(40); }, [](Launch& g) { return InLobby(g) && Open(g, "btnStart"); },
     "UIManager/UIGameStart/panelGameStart/"},
    {"quick start", [] { Returning(40); }, [](Launch& g) { return InLobby(g) && Open(g, "btnStart") && Open(g, "btnYes"); },
     "UIManager/UIGameStart/panelQuickStart/"},
    {"options", [] { Returning(10); }, [](Launch& g) { return InLobby(g) && Open(g, "btnOption"); }, "UIManager/UIOption/panel/"},
    {"help", [] { Returning(10); }, [](Launch& g) { return InLobby(g) && Open(g, "btnOption") && Open(g, "btnHelp"); },
     "UIManager/UIOption/panelHelpMenu/"},
    {"ranking", [] { Returning(10); }, [](Launch& g) { return InLobby(g) && Open(g, "btnRank") && g.Shown<UIRank>(); },
     "UIManager/UIRank/"},
    {"awards", [] { Returning(10); }, [](Launch& g) { return InLobby(g) && Open(g, "btnAchievements") && g.Shown<UIAchievement>(); },
     "UIManager/UIAchievement/"},
    {"notice", [] { Returning(10); }, [](Launch& g) { return InLobby(g) && g.Tap("btnSignIn") && (g.Frames(30), true); },
     "UIManager/UINotice/"},
    {"quit question", [] { Returning(10); }, [](Launch& g) { return InLobby(g) && (g.Back(), g.Frames(30), g.Shown<UIMessage>()); },
     "UIManager/UIMessage/"},
    {"saved run question", [] {
         // The way to this question cannot use InLobby, which waits for the message to be gone and
         // would run out of frames.
         Returning(10);
         SaveData run;
         run.stage = 12;
         run.coin = 300;
         run.score = 900;
         SettingsStore::SetString("SaveFile", run.ToJson());
     }, [](Launch& g) { return g.RunUntil([&] { return g.Shown<UIMessage>() != nullptr; }) && (g.Frames(30), true); },
     "UIManager/UIMessage/"},
    {"loading", [] { Returning(10); }, [](Launch& g) {
         // No extra frames here, unlike in the other places: the loading screen goes away by
         // itself.
         return InLobby(g) && g.Tap("btnStart") && g.RunUntil([&] { return g.Shown<UILoading>() != nullptr; });
     }, "UIManager/UILoading/"},
    {"battle", [] { Returning(40); }, InBattle, "UIManager/"},
    {"speed menu", [] { Returning(40); }, [](Launch& g) { return InBattle(g) && Open(g, "btnSpeed"); },
     "UIManager/UIGameMenu/objSpeedBar/"},
    {"battle options", [] { Returning(40); }, [](Launch& g) { return InBattle(g) && Open(g, "btnOption"); },
     "UIManager/UIOption/panel/"},
    {"leave question", [] { Returning(40); }, [](Launch& g) { return InBattle(g) && Open(g, "btnOption") && Open(g, "btnHome"); },
     "UIManager/UIOption/panel/objHome/"},
    {"end panel", [] { Returning(40); }, [](Launch& g) {
         return InBattle(g) && g.Tap("btnNext") && g.RunUntil([&] {
             // Set again before each frame, so monsters made from this value are too tough to kill
             // and one gets through, which ends the run. InBattle has already made sure the
             // manager exists.
             Engine::FindObjectOfType<MonsterManager>()->monsterHp = 1e9f;
             return g.Shown<UIGameMenu>()->isEnd;
         }, 60 * 120) && (g.Frames(60), true);
     }, "UIManager/UIGameMenu/gameEnd/"},
};

// The one button a press of which is allowed to change nothing: the targeting rule already chosen.
constexpr const char* kChosenAlready = "UIManager/UIGameMenu/btnAttackType1";

class EveryButtonTest : public ::testing::TestWithParam<Place> {
protected:
    void SetUp() override
    {
        // No score server: its calls fail at once instead of finding one that happens to listen.
        GameConfig::Set("serverUrl", "http://127.0.0.1:1/");
    }
    // The setting is shared by the whole process, so the address must not leak into later tests.
    void TearDown() override { GameConfig::Reset(); }

    // The buttons a player can press at the place, by path.
    static std::vector<std::string> ButtonsAt(const Place& place)
    {
        // This launch ends with the function, before the test starts the next one. Paths are
        // returned rather than pointers because the buttons die with it.
        Launch game(place.store);
        EXPECT_TRUE(place.reach(game)) << "could not reach " << place.name;
        std::vector<std::string> out;
        Vector2 screen = game.platform.ScreenSize();
        for (GameObject* o : Engine::Current().objects()) {
            Button* button = o && o->activeInHierarchy() ? o->GetComponent<Button>() : nullptr;
            if (!button || !PathOf(*o).starts_with(place.scope))
                continue;
            // Climbs to the nearest event system above the button and asks that one. The break
            // stops there whatever the answer, and a button with none above it is left out.
            for (const GameObject* p = o; p; p = p->parent())
                if (const auto* events = p->GetComponent<UIEventSystem>()) {
                    if (Pressable(*button, *events, screen))
                        out.push_back(PathOf(*o));
                    break;
                }
        }
        return out;
    }
};

TEST_P(EveryButtonTest, EachButtonChangesWhatThePlayerSeesOrKeeps)
{
    const Place& place = GetParam();
    std::vector<std::string> buttons = ButtonsAt(place);
    // Screens with buttons show at least one a player can press; the loading screen has none.
    EXPECT_EQ(buttons.empty(), std::string_view(place.name) == "loading") << place.name;
    for (const std::string& path : buttons) {
        SCOPED_TRACE(path);
        // A new launch per button, so a press that closes the panel or leaves the battle cannot
        // spoil the next one.
        Launch game(place.store);
        ASSERT_TRUE(place.reach(game));
        // What moves by itself (a loading text, a blinking caret) tells nothing about the press.
        Snapshot before = Take(game);
        // The same 45 frames pass here as after the press, so both comparisons cover equal spans
        // of time.
        game.Frames(45);
        Snapshot idle = Take(game);
        std::set<std::string> moving = Changed(before, idle);

        Button* button = nullptr;
        // The button is looked up by path because this launch has objects of its own.
        for (GameObject* o : Engine::Current().objects())
            if (o && o->activeInHierarchy() && PathOf(*o) == path)
                button = o->GetComponent<Button>();
        ASSERT_NE(button, nullptr);
        game.Tap(*button);
        game.Frames(45);
        // Compared with the idle snapshot, not the first one, so changes from before the press do
        // not count.
        std::set<std::string> changed = Changed(idle, Take(game));
        // Drops the entries that moved untouched. A press that affects nothing but such entries
        // therefore counts as no change.
        std::erase_if(changed, [&](const std::string& key) { return moving.contains(key); });
        if (path == kChosenAlready) {
            // For this button the check is reversed: a change would mean that choosing the same
            // rule again has a side effect.
            EXPECT_TRUE(changed.empty()) << "choosing the rule in force again";
            continue;
        }
        EXPECT_FALSE(changed.empty()) << "pressing it changed nothing a player sees or keeps";
    }
}

// GoogleTest accepts letters, digits and underscores in these names, so spaces are replaced:
// "first nickname" becomes first_nickname.
INSTANTIATE_TEST_SUITE_P(EveryScreen, EveryButtonTest, ::testing::ValuesIn(kPlaces), [](const auto& info) {
    std::string name = info.param.name;
    for (char& c : name)
        if (c == ' ')
            c = '_';
    return name;
});

} // namespace
} // namespace rd
