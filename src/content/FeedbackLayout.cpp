#include "content/FeedbackLayout.h"

#include "content/Palette.h"
#include "content/Widgets.h"
#include "core/GameObject.h"
#include "core/TweenAlpha.h"
#include "core/TweenPosition.h"
#include "core/TweenScale.h"
#include "screens/BattleFeedback.h"
#include "sound_language/GameTexts.h"
#include "sound_language/LocalizationManager.h"
#include "ui/Label.h"
#include "ui/Sprite.h"

#include <string>

namespace rd {

namespace {
using F = BattleFeedback;

// As long as the largest number a hit can show, so that no later text outgrows the label's buffers.
constexpr const char* kWidest = "000,000,000,000,000,000,000";

// Warmer than the hit points' white, so a hit does not read as the monster's own number.
constexpr Color kDamage = Color::FromBytes(0xFF, 0x9E, 0x80);
constexpr Color kCoins = Palette::accent;
constexpr Color kStrip = Color{0.05f, 0.06f, 0.10f, 0.82f};

void AddFloaters(GameObject* root, std::string_view name, auto& pool, Color color, int fontSize, float life)
{
    for (std::size_t k = 0; k < pool.size(); ++k) {
        Label* label = Widgets::AddLabel(root, std::string(name) + std::to_string(k), {}, kWidest, fontSize);
        label->color = color;
        // Over the board, the path and the monsters alike: a halo keeps them readable.
        label->outline = true;
        GameObject* o = label->gameObject();
        auto* rise = o->AddComponent<TweenPosition>();
        rise->duration = life;
        rise->SetEnabled(false);
        Widgets::HideAtEnd(*rise, o);
        TweenAlpha* fade = Widgets::AddFade(o, life * 0.45f, life * 0.55f);
        pool[k] = {{o, {rise, fade, {}, {}}}, label, rise};
        o->SetActive(false);
    }
}

// A dark strip across the screen for a banner's texts.
GameObject* AddStrip(GameObject* root, std::string name, float y, float height)
{
    return Widgets::AddPanel(root, std::move(name), {0, y, 0}, 720, height, kStrip)->gameObject();
}

// The banner pops in, holds and fades with its texts, and hides at the end.
F::Beat Animate(GameObject& strip, float hold, Label& text, Label* second = nullptr)
{
    TweenAlpha* fade = Widgets::AddFade(&strip, hold, 0.4f);
    Widgets::HideAtEnd(*fade, &strip);
    F::Beat beat{&strip, {fade, Widgets::AddFade(text.gameObject(), hold, 0.4f), Widgets::AddPunch(&strip, 1.25f, 0.2f), {}}};
    if (second)
        beat.tweens[3] = Widgets::AddFade(second->gameObject(), hold, 0.4f);
    strip.SetActive(false);
    return beat;
}

F::Beat AddLocalizedBanner(GameObject* root, std::string name, float y, std::string_view korean, std::string_view english)
{
    GameObject* strip = AddStrip(root, std::move(name), y, 96);
    LocalizationManager* text = Widgets::AddLocalized(strip, "text", {}, korean, english, 44);
    return Animate(*strip, 1.1f, *text->label);
}
} // namespace

BattleFeedback* FeedbackLayout::Add(GameObject* root)
{
    GameObject* o = GameObject::Create("BattleFeedback", root);
    auto* feedback = o->AddComponent<F>();
    AddFloaters(o, "hit", feedback->hitNumbers, kDamage, 34, 0.7f);
    AddFloaters(o, "coin", feedback->killPops, kCoins, 44, 0.9f);

    feedback->stageClear = AddLocalizedBanner(o, "stageClear", 330, "[a0fa00]스테이지 클리어![-]", "[a0fa00]STAGE CLEAR![-]");
    feedback->bossWarning = AddLocalizedBanner(o, "bossWarning", 200, "[FF6F6F]보스 등장![-]", "[FF6F6F]BOSS INCOMING![-]");

    // The special stage: a heading in the player's language over the forbidden skill's own line.
    GameObject* strip = AddStrip(o, "specialNotice", 0, 140);
    LocalizationManager* heading = Widgets::AddLocalized(strip, "heading", {0, 38, 0}, "특수 스테이지", "SPECIAL STAGE", 30);
    Label* notice = Widgets::AddLabel(strip, "text", {0, -18, 0}, {}, 36);
    feedback->specialNotice = Animate(*strip, 2.4f, *notice, heading->label.Get());
    feedback->labelSpecialNotice = notice;

    // Below the stage-clear banner it comes with; as wide as every screen shows.
    Sprite* card = Widgets::AddPanel(o, "autoStopped", {0, -150, 0}, 2 * Widgets::safeHalfWidth, 130, kStrip, "roundPanel");
    LocalizationManager* autoHeading =
        Widgets::AddLocalized(card->gameObject(), "heading", {0, 28, 0}, GameTexts::autoStoppedHeading.korean,
                              GameTexts::autoStoppedHeading.english, 36);
    LocalizationManager* autoText = Widgets::AddLocalized(card->gameObject(), "text", {0, -26, 0}, GameTexts::autoStopped.korean,
                                                          GameTexts::autoStopped.english, 30);
    feedback->autoStopped = Animate(*card->gameObject(), 2.4f, *autoText->label, autoHeading->label.Get());
    return feedback;
}

void FeedbackLayout::AddSting(BattleFeedback& feedback, GameObject& gameEnd)
{
    // Last under the panel, so the flash lies over its frame and buttons.
    Sprite* flash = Widgets::AddPanel(&gameEnd, "imgEndFlash", {}, 760, 1600, Palette::buttonRed);
    GameObject* o = flash->gameObject();
    TweenAlpha* fade = Widgets::AddFade(o, 0, 0.45f);
    fade->from = 0.7f;
    Widgets::HideAtEnd(*fade, o);
    TweenScale* punch = Widgets::AddPunch(&gameEnd, 1.15f, 0.3f);
    o->SetActive(false);
    feedback.endSting = {o, {fade, punch, {}, {}}};
    feedback.gameEnd = &gameEnd;
}

} // namespace rd
