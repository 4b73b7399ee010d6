#include "GlyphInk.h"
#include "ShotFixture.h"

#include "battle/Monster.h"
#include "battle/MonsterManager.h"
#include "battle/Unit.h"
#include "board/ClassPos.h"
#include "board/GameInfo.h"
#include "board/SlotPos.h"
#include "core/SettingsStore.h"
#include "screens/BattleFeedback.h"
#include "screens/UIGameMenu.h"
#include "screens/UnitCard.h"
#include "ui/Label.h"

#include <fmt/format.h>

#include <vector>

namespace rd {
namespace {

// Each scene of the game drawn by the software renderer in both languages, checked where it
// matters: colours where the scene puts things, texts drawn as real glyphs, a question's frame over
// the dimmed screen. The PNGs stay among the test artifacts.
class ScreenshotTest : public ShotFixture, public ::testing::WithParamInterface<ShotFixture::Language> {
protected:
    bool korean() const { return GetParam() == Language::Korean; }
    std::string Name(const char* scene) const { return std::string(scene) + (korean() ? "_ko" : "_en"); }
    std::string Text(const char* ko, const char* en) const { return korean() ? ko : en; }

    // The label of a button's caption (or of the object itself) drawn as glyphs of its own.
    void ExpectGlyphs(const SDL_Surface* frame, const Label* label, const std::string& text)
    {
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), text);
        const SceneRenderer::Element* drawn = Drawn(label->gameObject());
        ASSERT_NE(drawn, nullptr) << text << " is not drawn";
        auto cells = GlyphInk::CellsOf(*drawn, *runner->backend().canvas());
        EXPECT_EQ(GlyphInk::Problem(frame, cells), "") << text;
    }
    void ExpectCaption(const SDL_Surface* frame, std::string_view button, const std::string& text)
    {
        Button* b = ButtonFinder::Find(button);
        ASSERT_NE(b, nullptr) << button;
        const GameObject* caption = b->gameObject()->children().empty() ? nullptr : b->gameObject()->children()[0].get();
        ASSERT_NE(caption, nullptr) << button;
        ExpectGlyphs(frame, caption->GetComponent<Label>(), text);
    }

    // A button's face: its colour covers most of it (the caption and the lip take the rest).
    void ExpectFace(const SDL_Surface* frame, std::string_view button, Color face)
    {
        Button* b = ButtonFinder::Find(button);
        ASSERT_NE(b, nullptr) << button;
        const SceneRenderer::Element* drawn = Drawn(b->gameObject());
        ASSERT_NE(drawn, nullptr) << button;
        EXPECT_GT(Share(frame, Middle(drawn->rect, 0.9f), face), 0.5f) << button;
    }

    // A modal's frame: the panel colour inside, and outside it the screen as before, dimmed by the
    // cover.
    void ExpectModalOver(const SDL_Surface* frame, const SDL_Surface* before, const GameObject* modal)
    {
        const GameObject* panel = nullptr;
        for (const auto& child : modal->children())
            if (child->name == "frame")
                panel = child.get();
        ASSERT_NE(panel, nullptr);
        const SceneRenderer::Element* drawn = Drawn(panel);
        ASSERT_NE(drawn, nullptr);
        const Canvas::Rect& box = drawn->rect;
        EXPECT_GT(Share(frame, box, Palette::panel), 0.4f);

        auto dimmed = [](Uint8 v) { return static_cast<int>(v) * (255 - std::lround(Palette::cover.a * 255)) / 255; };
        int samples = 0, wrong = 0;
        std::string first;
        for (int y = 5; y < frame->h; y += 23)
            for (int x = 3; x < frame->w; x += 19) {
                if (x > box.x - 4 && x < box.x + box.w + 4 && y > box.y - 4 && y < box.y + box.h + 4)
                    continue;
                SDL_Color now = test::PixelAt(frame, x, y), was = test::PixelAt(before, x, y);
                ++samples;
                if (std::abs(now.r - dimmed(was.r)) > 3 || std::abs(now.g - dimmed(was.g)) > 3 ||
                    std::abs(now.b - dimmed(was.b)) > 3) {
                    if (!wrong++)
                        first = fmt::format("{},{}: {},{},{} was {},{},{}", x, y, now.r, now.g, now.b, was.r, was.g, was.b);
                }
            }
        // A battle's effects move on between the two frames; nothing else may differ.
        EXPECT_GT(samples, 1000);
        EXPECT_LE(wrong, samples / 50) << "not the screen below, dimmed; first at " << first;
    }

    // Quick start at stage 11 (a best stage of 22 offers it, with the coins of the stages skipped),
    // then the coins spent on summons.
    void IntoBattle()
    {
        SettingsStore::SetInt("BestStage", 22);
        IntoLobby(GetParam());
        Tap("btnStart");
        Tap("btnYes");
        Tap("btnStartJust");
        ASSERT_TRUE(RunUntil([&] {
            return Screen<UIGameMenu>() && !Screen<UILoading>() && !Screen<UIGameStart>() &&
                   Engine::FindObjectOfType<GameInfo>() && Engine::FindObjectOfType<MonsterManager>();
        }));
        ASSERT_EQ(MonsterManager::Inst()->stageNumber, 11);
        for (int i = 0; i < 10; ++i)
            Tap("btnRandom");
        ASSERT_EQ(GameInfo::Inst()->posList.size(), 25u - 11u);
    }

    // Monsters that stay out under the units' fire.
    static void ToughMonsters() { MonsterManager::Inst()->monsterHp = 1e6f; }

    // Starts the stage and lets its monsters walk through the units' fire to the end of the path;
    // the battle screen with its end panel up, or null.
    UIGameMenu* LoseRun()
    {
        UIGameMenu* menu = Screen<UIGameMenu>();
        if (!menu)
            return nullptr;
        Tap("btnNext");
        bool lost = RunUntil(
            [&] {
                ToughMonsters();
                return menu->isEnd;
            },
            60 * 120);
        // Past the sting the end panel opens with, so that the panel stands still for its pictures.
        Frames(60);
        return lost ? menu : nullptr;
    }

    static std::vector<const Monster*> LiveMonsters()
    {
        std::vector<const Monster*> out;
        for (auto* list : {&MonsterManager::Inst()->monsters, &MonsterManager::Inst()->bossList})
            for (auto& ref : *list)
                if (ref && ref->activeInHierarchy() && ref->tag == "Monster")
                    out.push_back(ref->GetComponent<Monster>());
        return out;
    }
};

TEST_P(ScreenshotTest, Lobby)
{
    IntoLobby(GetParam());
    SDL_Surface* frame = Shot(Name("lobby"));
    ExpectFace(frame, "btnStart", Palette::buttonGreen);
    ExpectFace(frame, "btnRank", Palette::buttonBlue);
    ExpectCaption(frame, "btnStart", Text("게임 시작", "START"));
    ExpectCaption(frame, "btnRank", Text("랭킹", "RANKING"));
}

TEST_P(ScreenshotTest, MessageBoxOverTheDimmedLobby)
{
    IntoLobby(GetParam());
    Shot(Name("messagebox_before"));
    SurfacePtr before = Keep();
    PressBack();
    UIMessage* box = UIMessage::Inst();
    ASSERT_TRUE(box && box->isShow());
    // Past its opening animation.
    Frames(30);
    SDL_Surface* frame = Shot(Name("messagebox"));
    ExpectModalOver(frame, before.get(), box->labelText->gameObject()->parent());
    ExpectGlyphs(frame, box->labelText.Get(), Text("게임을\n종료 하시겠습니까?", "Are you sure\nyou want to quit the game?"));
    ExpectFace(frame, "btnYes", Palette::buttonGreen);
    ExpectCaption(frame, "btnYes", Text("예", "YES"));
    ExpectCaption(frame, "btnNo", Text("아니오", "NO"));
}

TEST_P(ScreenshotTest, BattleWithUnitsAndMonsters)
{
    IntoBattle();
    Tap("btnNext");
    ASSERT_TRUE(RunUntil([] {
        ToughMonsters();
        return LiveMonsters().size() >= 4;
    }));
    SDL_Surface* frame = Shot(Name("battle"));

    int units = 0;
    for (const GameObject* o : Engine::Current().objects()) {
        const SlotPos* slot = o ? o->GetComponent<SlotPos>() : nullptr;
        if (!slot || !slot->classPos)
            continue;
        Canvas::Rect middle = Middle(WorldRect(o->position(), 0.5f, 0.5f), 0.5f);
        const GameObject* unitObject = slot->classPos->isUse ? slot->classPos->unit.Get() : nullptr;
        if (!unitObject) {
            // A skill's area may tint part of it; a unit would fill it.
            for (Color c : Palette::unitClass)
                EXPECT_LT(Share(frame, middle, c), 0.25f) << "a class colour on an empty slot at " << middle.x << "," << middle.y;
            continue;
        }
        const Unit* unit = unitObject->GetComponentInChildren<Unit>();
        ASSERT_TRUE(unit && unit->unitInfo);
        int colourClass = unit->unitInfo->ColorClass();
        ASSERT_TRUE(colourClass >= 1 && colourClass <= 6);
        EXPECT_GT(Share(frame, middle, Palette::unitClass[static_cast<std::size_t>(colourClass - 1)]), 0.5f)
            << "class " << colourClass << " at " << middle.x << "," << middle.y;
        ++units;
    }
    EXPECT_EQ(units, 11);

    // A monster just out is still growing, and skill effects cover some: most show their body.
    std::vector<const Monster*> monsters = LiveMonsters();
    std::size_t shown = 0;
    for (const Monster* monster : monsters) {
        Vector3 at = monster->body ? monster->body->position() : monster->gameObject()->position();
        shown += Share(frame, Middle(WorldRect(at, 0.32f, 0.32f), 0.4f), Palette::monster) > 0.4f;
    }
    EXPECT_GE(shown, std::max<std::size_t>(2, monsters.size() / 2)) << "of " << monsters.size();
    ExpectCaption(frame, "btnRandom", Text("소환", "SUMMON"));
}

TEST_P(ScreenshotTest, AUnitsCardShowsWhileAPressRestsOnIt)
{
    IntoBattle();
    GameInfo* board = GameInfo::Inst();
    const ClassPos* slot = nullptr;
    for (const auto& column : board->unitPos)
        for (const ClassPos* s : column)
            if (!slot && s->isUse)
                slot = s;
    ASSERT_NE(slot, nullptr);
    const Unit* unit = slot->unit->GetComponentInChildren<Unit>();
    ASSERT_TRUE(unit && unit->unitInfo);
    Vector2 at = board->cam->WorldToScreenPoint(slot->unit->position());
    Pointer(SDL_MOUSEBUTTONDOWN, at);
    // Past half a second of resting.
    Frames(40);
    UnitCard* card = Screen<UIGameMenu>()->gameObject()->GetComponentInChildren<UnitCard>(true);
    ASSERT_TRUE(card && card->gameObject()->activeSelf());
    SDL_Surface* frame = Shot(Name("card"));
    std::int32_t upgrade = board->upgrade[static_cast<std::size_t>(unit->unitInfo->ColorClass() - 1)];
    UnitCard::Texts texts = UnitCard::Describe(*unit->unitInfo, upgrade, 0, korean() ? 0 : 1);
    EXPECT_GT(Share(frame, Middle(Drawn(card->gameObject())->rect, 0.9f), Palette::panel), 0.4f);
    ExpectGlyphs(frame, card->labelClass.Get(), texts.unitClass);
    ExpectGlyphs(frame, card->labelSkill.Get(), texts.skill);
    ExpectGlyphs(frame, card->labelLevel.Get(), texts.level);
    ExpectGlyphs(frame, card->labelAttack.Get(), texts.attack);
    ExpectGlyphs(frame, card->labelSpeed.Get(), texts.speed);
    Pointer(SDL_MOUSEBUTTONUP, at);
    Frames(1);
    EXPECT_FALSE(card->gameObject()->activeSelf());
}

TEST_P(ScreenshotTest, BattleAnswersWithDamageNumbersAndKillPops)
{
    IntoBattle();
    Tap("btnNext");
    BattleFeedback* feedback = Engine::FindObjectOfType<BattleFeedback>();
    ASSERT_NE(feedback, nullptr);
    auto live = [](const auto& pool) {
        const Label* found = nullptr;
        for (const auto& floater : pool)
            if (floater.beat.object && floater.beat.object->activeSelf() && floater.label->alpha == 1.0f)
                found = floater.label.Get();
        return found;
    };
    // Monsters out under fire, and one of them just killed.
    ASSERT_TRUE(RunUntil([&] {
        ToughMonsters();
        return LiveMonsters().size() >= 5 && live(feedback->hitNumbers);
    }));
    const_cast<Monster*>(LiveMonsters()[0])->hp = 0;
    Frames(4);
    SDL_Surface* frame = Shot(Name("battle_feedback"));
    const Label* number = live(feedback->hitNumbers);
    const Label* coins = live(feedback->killPops);
    ASSERT_TRUE(number && coins);
    ExpectGlyphs(frame, number, number->text());
    ExpectGlyphs(frame, coins, "+10");
}

TEST_P(ScreenshotTest, EndPanelOverTheDimmedBattle)
{
    // A player who was asked for a review before, so that the end panel is not covered by the question.
    SettingsStore::SetInt("Review", 1);
    IntoBattle();
    UIGameMenu* menu = LoseRun();
    ASSERT_NE(menu, nullptr);
    // The end panel's own frame, before it shows.
    menu->gameEnd->SetActive(false);
    Shot(Name("end_before"));
    SurfacePtr before = Keep();
    menu->gameEnd->SetActive(true);
    SDL_Surface* frame = Shot(Name("end"));
    ExpectModalOver(frame, before.get(), menu->gameEnd.Get());
    ExpectGlyphs(frame, menu->labelScoreEnd.Get(), fmt::format("SCORE : {}", MonsterManager::Inst()->score));
    ExpectCaption(frame, "btnContinue", Text("이어하기", "CONTINUE"));
    ExpectCaption(frame, "btnLobby", Text("로비로", "LOBBY"));
}

TEST_P(ScreenshotTest, ASpentContinueShowsDimmedBesideTheLobbyButton)
{
    SettingsStore::SetInt("Review", 1);
    IntoBattle();
    ASSERT_NE(LoseRun(), nullptr);
    Tap("btnContinue");
    ASSERT_FALSE(Screen<UIGameMenu>()->isEnd);
    ASSERT_NE(LoseRun(), nullptr) << "lost again after the continue";
    SDL_Surface* frame = Shot(Name("end_spent"));
    const SceneRenderer::Element* spent = Drawn(ButtonFinder::Find("btnContinue")->gameObject());
    ASSERT_NE(spent, nullptr);
    EXPECT_LT(Share(frame, Middle(spent->rect, 0.9f), Palette::buttonGreen, 40), 0.05f) << "no live green face";
    ExpectFace(frame, "btnLobby", Palette::buttonGrey);
    ExpectCaption(frame, "btnLobby", Text("로비로", "LOBBY"));
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, ScreenshotTest,
                         ::testing::Values(ShotFixture::Language::Korean, ShotFixture::Language::English),
                         [](const auto& info) { return info.param == ShotFixture::Language::Korean ? "Korean" : "English"; });

} // namespace
} // namespace rd
