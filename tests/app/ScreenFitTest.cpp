#include "ShotFixture.h"

#include "battle/MonsterManager.h"
#include "core/SettingsStore.h"
#include "data/PlayerData.h"
#include "battle/BattleEvents.h"
#include "screens/NoticeBanner.h"
#include "screens/UIAchievement.h"
#include "screens/UIGameMenu.h"
#include "screens/UIOption.h"
#include "screens/UIRank.h"
#include "services/Global.h"
#include "services/GooglePlayGameInfo.h"
#include "support/ScriptedServer.h"
#include "ui/InputField.h"
#include "ui/Label.h"
#include "ui/UIEventSystem.h"

#include <fmt/format.h>

#include <chrono>
#include <thread>
#include <tuple>
#include <vector>

namespace rd {
namespace {

using Element = SceneRenderer::Element;
using Shape = SceneRenderer::Shape;

// The phones and tablets the screens must fit, as frames of their shape.
struct Aspect {
    const char* name;
    int width, height;
};
constexpr Aspect kAspects[] = {
    {"3x4", 720, 960},   {"9x16", 720, 1280},  {"9x18", 720, 1440},
    {"9x19_5", 720, 1560}, {"9x20", 720, 1600}, {"9x21", 720, 1680},
};

// The longest values a player can bring: a twelve-character name and ten-digit numbers.
constexpr const char* kLongKorean = "가나다라마바사아자차카타";
constexpr const char* kLongLatin = "WWWWWWWWWWWW";
constexpr std::int32_t kLongScore = 1999999999;
// Every widget keeps this far from the screen's edges, virtual pixels.
constexpr float kMargin = 10;
// The least contrast of a text with what lies behind it.
constexpr float kReadable = 4.5f;

bool Inside(const Canvas::Rect& inner, const Canvas::Rect& outer, float slack = 0.5f)
{
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack && inner.x + inner.w <= outer.x + outer.w + slack &&
           inner.y + inner.h <= outer.y + outer.h + slack;
}

bool Overlap(const Canvas::Rect& a, const Canvas::Rect& b, float slack = 0.5f)
{
    return a.x + slack < b.x + b.w && b.x + slack < a.x + a.w && a.y + slack < b.y + b.h && b.y + slack < a.y + a.h;
}

std::string Describe(const Canvas::Rect& r) { return fmt::format("{:.0f},{:.0f} {:.0f}x{:.0f}", r.x, r.y, r.w, r.h); }

bool Filled(Shape shape)
{
    return shape == Shape::Panel || shape == Shape::RoundPanel || shape == Shape::ButtonFace || shape == Shape::Texture;
}

// Every screen laid out at each aspect in both languages with the longest values, checked from what
// the renderer draws, texts measured by the font itself: each widget inside the screen with a
// margin, a text inside the face or frame it sits on, no two widgets of one group over each other,
// and every text readable against what lies behind it.
class ScreenFitTest : public ShotFixture, public ::testing::WithParamInterface<std::tuple<Aspect, ShotFixture::Language>> {
protected:
    ScreenFitTest()
    {
        screenWidth = std::get<0>(GetParam()).width;
        screenHeight = std::get<0>(GetParam()).height;
    }

    bool korean() const { return std::get<1>(GetParam()) == Language::Korean; }
    const char* LongName() const { return korean() ? kLongKorean : kLongLatin; }

    // A returning player with the longest name and best score.
    void IntoLobby()
    {
        SettingsStore::SetInt("Language", korean() ? 0 : 1);
        SettingsStore::SetString("NickName", LongName());
        SettingsStore::SetInt("BestScore", kLongScore);
        SettingsStore::SetInt("BestStage", 22);
        SettingsStore::SetInt("Review", 1);
        ASSERT_TRUE(RunUntil([&] { return Screen<UIGameStart>() && !Screen<UILoading>() && !Screen<UIMessage>(); }));
        Frames(30);
    }

    // The group an element's overlaps are checked in: the widgets straight under a screen share
    // one (every screen shows at once), others their parent.
    static const GameObject* GroupOf(const GameObject* o)
    {
        const GameObject* parent = o->parent();
        if (parent && parent->parent() && parent->parent()->GetComponent<UIEventSystem>())
            return parent->parent();
        return parent;
    }

    static bool FullScreen(const Element& e) { return e.object->name == "background" || e.object->name == "cover"; }

    const Element* DrawnParent(const Element& e) const
    {
        const GameObject* parent = e.object->parent();
        for (const Element& p : runner->renderer().elements())
            if (p.object == parent && Filled(p.shape))
                return &p;
        return nullptr;
    }

    // Where an element shows: a label's text, clipped by its panel.
    Canvas::Rect BoxOf(const Element& e) const
    {
        Canvas::Rect r = e.shape == Shape::Label ? runner->renderer().TextBox(e) : e.rect;
        return e.clipped ? r.Intersection(e.clip) : r;
    }

    // What lies behind a point of the screens before element `upTo`: the backdrop, then every
    // filled shape over it, blended by its alpha.
    Color Behind(std::size_t upTo, float x, float y) const
    {
        const auto& all = runner->renderer().elements();
        Color c = Palette::backdrop;
        for (std::size_t i = 0; i < upTo; ++i) {
            const Element& e = all[i];
            if (e.group == 0 || !Filled(e.shape) || !Inside({x, y, 0, 0}, e.rect, 0) ||
                (e.clipped && !Inside({x, y, 0, 0}, e.clip, 0)))
                continue;
            float a = e.color.a;
            c = {c.r + (e.color.r - c.r) * a, c.g + (e.color.g - c.g) * a, c.b + (e.color.b - c.b) * a, 1};
        }
        return c;
    }

    // Draws the frame and checks what shows; `state` names it in the failures.
    void Check(const std::string& state)
    {
        SCOPED_TRACE(state);
        runner->Frame(true);
        const auto& all = runner->renderer().elements();
        const Camera* camera = UIManager::Inst()->cam.Get();
        ASSERT_NE(camera, nullptr);
        float w = static_cast<float>(screenWidth), h = static_cast<float>(screenHeight);
        float m = kMargin * h / (2 * camera->orthographicSize);
        Canvas::Rect screen{0, 0, w, h}, safe{m, m, w - 2 * m, h - 2 * m};

        // What a full-screen backdrop or cover lies over is behind the screen the player reads.
        std::size_t first = 0;
        for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i].group > 0 && FullScreen(all[i])) {
                EXPECT_TRUE(Inside(screen, all[i].rect)) << SceneRenderer::PathOf(all[i].object) << " leaves a band uncovered";
                first = i + 1;
            }
        // A text over the board, such as a monster's hit points by the path, stays within the width.
        for (const Element& e : all)
            if (e.group == 0 && e.shape == Shape::Label) {
                Canvas::Rect box = runner->renderer().TextBox(e);
                EXPECT_TRUE(box.x >= -0.5f && box.x + box.w <= w + 0.5f)
                    << SceneRenderer::PathOf(e.object) << " at " << Describe(box) << " is cut at a side";
            }
        std::vector<const Element*> shown;
        for (std::size_t i = first; i < all.size(); ++i)
            if (all[i].group > 0 && all[i].shape != Shape::Outline && !all[i].dimmed)
                shown.push_back(&all[i]);

        for (const Element* e : shown) {
            std::string path = SceneRenderer::PathOf(e->object);
            Canvas::Rect box = BoxOf(*e);
            EXPECT_TRUE(Inside(box, safe)) << path << " at " << Describe(box) << " outside " << Describe(safe);
            const Element* parent = DrawnParent(*e);
            if (e->shape != Shape::Label)
                continue;
            if (parent) {
                EXPECT_TRUE(Inside(box, parent->rect)) << path << " " << Describe(box) << " spills out of "
                                                       << Describe(parent->rect);
            }
            CheckContrast(*e, static_cast<std::size_t>(e - all.data()), path);
        }

        for (std::size_t i = 0; i < shown.size(); ++i)
            for (std::size_t j = i + 1; j < shown.size(); ++j) {
                const Element& a = *shown[i];
                const Element& b = *shown[j];
                if (GroupOf(a.object) != GroupOf(b.object) || a.object == b.object)
                    continue;
                // A modal's frame holds its contents; a bar fills its frame; an overlay covers its
                // parent's face.
                bool holds = a.object->name == "frame" || b.object->name == "frame";
                const Element* pa = DrawnParent(a);
                const Element* pb = DrawnParent(b);
                bool overlay = (pa && Inside(pa->rect, a.rect)) || (pb && Inside(pb->rect, b.rect)) ||
                               a.shape == Shape::Bar || b.shape == Shape::Bar;
                if (holds) {
                    const Element& frame = a.object->name == "frame" ? a : b;
                    const Element& content = &frame == &a ? b : a;
                    EXPECT_TRUE(Inside(BoxOf(content), frame.rect))
                        << SceneRenderer::PathOf(content.object) << " " << Describe(BoxOf(content)) << " out of its frame "
                        << Describe(frame.rect);
                } else if (!overlay) {
                    EXPECT_FALSE(Overlap(BoxOf(a), BoxOf(b)))
                        << SceneRenderer::PathOf(a.object) << " " << Describe(BoxOf(a)) << " overlaps "
                        << SceneRenderer::PathOf(b.object) << " " << Describe(BoxOf(b));
                }
            }
    }

    // Each run of a text against its halo, or against what is drawn behind the text's middle.
    void CheckContrast(const Element& e, std::size_t index, const std::string& path)
    {
        const auto& label = *static_cast<const Label*>(e.source);
        Canvas::Rect box = runner->renderer().TextBox(e);
        Color ground = Behind(index, box.x + box.w * 0.5f, box.y + box.h * 0.5f);
        for (const TextRun& run : label.runs()) {
            if (run.text.find_first_not_of(' ') == std::string::npos)
                continue;
            Color back = label.outline ? Color::Opposite(run.color) : ground;
            EXPECT_GE(Color::Contrast(run.color, back), kReadable) << path << ": \"" << run.text << "\"";
        }
    }

    // Stays on a screen that slides or grows in until it has settled.
    void Settle() { Frames(40); }

    static std::string Ranking(const std::string& name)
    {
        std::string rows = fmt::format(R"([{{"account":"4","score":{}}})", kLongScore);
        for (int i = 0; i < 12; ++i)
            rows += fmt::format(R"(,{{"nickname":"{}","score":{}}})", name, kLongScore - i);
        return rows + "]";
    }
};

TEST_P(ScreenFitTest, LobbyAndItsPanels)
{
    IntoLobby();
    Check("lobby");
    Tap("btnSignIn");
    // Past its pop, before its fade.
    Frames(20);
    Check("lobby, signed in");
    Frames(60 * 3);

    Tap("btnNickName");
    InputField* input = Screen<UIGameStart>()->uiInput.Get();
    input->SetValue(LongName());
    input->Focus();
    Settle();
    ASSERT_TRUE(RunUntil([&] { return input->label->caret; }, 60));
    Check("nickname, being edited");
    Screen<UIGameStart>()->OnClickCloseNickName();

    PressBack();
    Settle();
    Check("message box");
    Tap("btnNo");

    Tap("btnOption");
    Settle();
    Check("options");
    Tap("btnType");
    Settle();
    Check("options, the other placement mode");
    Tap("btnAccount");
    Frames(20);
    Check("options, signed out");
    Tap("btnHelp");
    Settle();
    Check("help");
}

TEST_P(ScreenFitTest, Ranking)
{
    test::ScriptedServer server([&](const test::ScriptedServer::Request& r) {
        return test::ScriptedServer::Reply{200, r.target.starts_with("/ReceiveAll") ? Ranking(LongName()) : "{\"score\":null}"};
    });
    IntoLobby();
    Global::urls = server.Url();
    Tap("btnRank");
    UIRank* rank = Screen<UIRank>();
    ASSERT_NE(rank, nullptr);
    for (int i = 0; i < 3000 && (rank->isLoading || PlayerData::Inst()->rankList.size() != 12); ++i) {
        runner->Frame(false);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(PlayerData::Inst()->rankList.size(), 12u);
    Settle();
    Check("ranking");
}

TEST_P(ScreenFitTest, RankingOffline)
{
    IntoLobby();
    Global::urls = test::ScriptedServer::RefusingUrl();
    Tap("btnRank");
    UIRank* rank = Screen<UIRank>();
    ASSERT_NE(rank, nullptr);
    for (int i = 0; i < 3000 && !(rank->objOffline && rank->objOffline->activeSelf()); ++i) {
        runner->Frame(false);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(rank->objOffline->activeSelf());
    Settle();
    Check("ranking offline");
}

TEST_P(ScreenFitTest, Awards)
{
    IntoLobby();
    // The first press signs in and opens the screen; two stages reached, it shows them lit.
    Tap("btnAchievements");
    ASSERT_TRUE(RunUntil([&] { return Screen<UIAchievement>() != nullptr; }, 10));
    Screen<UIAchievement>()->OnClickClose();
    GooglePlayGameInfo::Inst()->UnlockAchievement(10);
    GooglePlayGameInfo::Inst()->UnlockAchievement(60);
    Frames(60 * 3);
    Tap("btnAchievements");
    ASSERT_NE(Screen<UIAchievement>(), nullptr);
    ASSERT_TRUE(Screen<UIAchievement>()->entries.at(5).unlocked);
    Settle();
    Check("awards");
}

TEST_P(ScreenFitTest, QuickStartLoadingBattleAndEnd)
{
    IntoLobby();
    Tap("btnStart");
    Settle();
    Check("quick start question");
    Tap("btnYes");
    Settle();
    Check("quick start");
    PlayerData::Inst()->userInfo.rank = 1234567890;
    PlayerData::Inst()->userInfo.nickname = LongName();
    Tap("btnStartJust");
    ASSERT_TRUE(RunUntil([&] { return Screen<UILoading>() != nullptr; }));
    // The loading screen shows one help card at random: each of them in turn.
    UILoading* loading = Screen<UILoading>();
    for (std::size_t i = 0; i < loading->objHelp.size(); ++i) {
        ASSERT_NE(Screen<UILoading>(), nullptr) << "the battle loaded before card " << i;
        for (std::size_t k = 0; k < loading->objHelp.size(); ++k)
            loading->objHelp[k]->SetActive(k == i);
        Check(fmt::format("loading, help card {}", i));
    }

    ASSERT_TRUE(RunUntil([&] {
        return Screen<UIGameMenu>() && !Screen<UILoading>() && !Screen<UIGameStart>() && MonsterManager::Inst();
    }));
    UIGameMenu* menu = Screen<UIGameMenu>();
    PlayerData::Inst()->totalCoin = kLongScore;
    menu->SetCoin();
    menu->labelScore->SetText(fmt::format("SCORE : {0}", kLongScore));
    menu->NextRound(1001);
    for (int skill = 1; skill <= 6; ++skill) {
        menu->SetSpecialStage(skill);
        Check(fmt::format("battle, special stage {}", skill));
    }
    BattleEvents::Announce(&BattleListener::OnAutoPlayStopped, 1000);
    Frames(20);
    Check("battle, auto play stopped");
    Settle();

    Tap("btnOption");
    Settle();
    Tap("btnAccount");
    Frames(20);
    Check("battle options, signed in");
    {
        // The notice takes the taps that land on it: over a battle it keeps off the battle's buttons.
        const Element* strip = Drawn(NoticeBanner::Find()->beat.object.Get());
        ASSERT_NE(strip, nullptr);
        for (const char* name : {"btnRandom", "btnNext", "btnSpeed", "btnUpgrade0", "btnAttackType1"}) {
            const Element* button = Drawn(ButtonFinder::Find(name)->gameObject());
            ASSERT_NE(button, nullptr) << name;
            EXPECT_FALSE(Overlap(strip->rect, button->rect)) << name;
        }
    }
    Tap("btnHome");
    Settle();
    Check("leave the battle?");
    Tap("btnNo");
    PressBack();
    Settle();

    MonsterManager::Inst()->score = kLongScore;
    Tap("btnNext");
    // Ten-digit hit points by the path's left side, which the tallest screens bring nearest the edge.
    MonsterManager* stages = MonsterManager::Inst();
    float left = stages->pos[0]->position().x;
    for (const auto& corner : stages->pos)
        left = std::min(left, corner->position().x);
    auto byTheLeftSide = [&] {
        for (const auto& monster : stages->monsters)
            if (monster && monster->activeInHierarchy() && monster->position().x <= left + 0.05f)
                return true;
        return false;
    };
    ASSERT_TRUE(RunUntil(
        [&] {
            stages->monsterHp = 1e9f;
            return byTheLeftSide();
        },
        60 * 120));
    Check("battle, a monster by the path's left side");
    ASSERT_TRUE(RunUntil(
        [&] {
            stages->monsterHp = 1e9f;
            return menu->isEnd;
        },
        60 * 120));
    Settle();
    Check("end panel");
}

INSTANTIATE_TEST_SUITE_P(EveryAspect, ScreenFitTest,
                         ::testing::Combine(::testing::ValuesIn(kAspects),
                                            ::testing::Values(ShotFixture::Language::Korean, ShotFixture::Language::English)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == ShotFixture::Language::Korean ? "_Korean" : "_English");
                         });

} // namespace
} // namespace rd
