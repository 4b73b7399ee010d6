/*
 * Builds the options screen as one object tree and wires it to the UIOption component on its root.
 * Build makes the menu button, then a sliding panel with the settings buttons and, inside it, the
 * question about leaving the game, then a help panel beside it under the same root. The labels,
 * tweens and objects that the screen reaches later are stored in its fields on the way, and the
 * button handlers call back into it. Depths rise in pairs from 3 to 8, a modal's own and one more
 * for its buttons, so each layer covers the one before.
 */
#include "content/OptionLayout.h"

#include "content/HelpTexts.h"
#include "content/Palette.h"
#include "content/Widgets.h"
#include "sound_language/GameTexts.h"
#include "sound_language/LocalizationManager.h"
#include "ui/Sprite.h"
#include "core/GameObject.h"
#include "core/Resources.h"
#include "core/TweenPosition.h"
#include "screens/UIOption.h"
#include "ui/Button.h"
#include "ui/Label.h"

#include <string>

namespace rd {

namespace {
// The panels rest off the right edge and slide in; their covers stay clear of the widest screen.
constexpr Vector3 kAway{Widgets::fullScreen, 0, 0};

// Parks the panel off to the right and gives it a tween from there to the centre of its parent, a
// quarter of a second long. The tween is left disabled, so the panel stays parked until something
// enables it.
TweenPosition* Slide(GameObject* panel)
{
    panel->localPosition = kAway;
    auto* tween = panel->AddComponent<TweenPosition>();
    tween->from = kAway;
    tween->to = Vector3::Zero();
    tween->duration = 0.25f;
    tween->SetEnabled(false);
    return tween;
}

// Returns the button it was given, so that setting the depth fits inside a nested call that goes
// on to caption the button or take its object.
Button* Depth(Button* button, int depth)
{
    button->depth = depth;
    return button;
}

GameObject* Build(GameObject* parent)
{
    GameObject* root = GameObject::Create("UIOption", parent);
    // The root stays inactive until the end of Build, so the screen does not become active while
    // its fields are still empty.
    root->SetActive(false);
    auto* screen = root->AddComponent<UIOption>();
    using S = UIOption;
    // OnClickOption takes an argument, so this handler is a lambda and not a Widgets::Call. It
    // holds a Ref and asks it at every press: once that yields null, the press does nothing.
    auto open = [ref = Ref<S>(screen)] {
        if (S* s = ref.Get())
            s->OnClickOption(false);
    };
    // At the top right corner, clear of the battle's rank line.
    Widgets::AddButton(root, "btnOption", {250, 600, 0}, 100, 56, open, "MENU", Palette::buttonGrey)->depth = 3;

    GameObject* panel = Widgets::AddModal(root, "panel", 2 * Widgets::safeHalfWidth, 920, 3);
    screen->tweenOption = Slide(panel);
    Widgets::AddLocalized(panel, "title", {0, 390, 0}, "설정", "OPTIONS", 40);
    Button* sound = Depth(Widgets::AddButton(panel, "btnSound", {0, 270, 0}, 480, 90, Widgets::Call(screen, &S::OnClickSound),
                                             {}, Palette::buttonBlue),
                          4);
    screen->labelSound = Widgets::AddLocalized(sound->gameObject(), "labelSound", {}, "음량: ON", "SOUND: ON");
    Button* type = Depth(Widgets::AddButton(panel, "btnType", {0, 160, 0}, 480, 90,
                                            Widgets::Call(screen, &S::OnClickOptionType), {}, Palette::buttonBlue),
                         4);
    screen->labelType = Widgets::AddLocalized(type->gameObject(), "labelType", {}, "[FFAE00]끌어서 놓는 방법",
                                              "[FFAE00]Drag And Drop");
    // Its two colours, orange and deep blue, need a halo to read on one face.
    screen->labelType->label->outline = true;
    Button* language = Depth(Widgets::AddButton(panel, "btnLanguage", {0, 50, 0}, 480, 90,
                                                Widgets::Call(screen, &S::OnClickOptionLanguage), {}, Palette::buttonBlue),
                             4);
    screen->labelLanguage = Widgets::AddLocalized(language->gameObject(), "labelLanguage", {}, "한국어", "ENGLISH");
    Widgets::Caption(Depth(Widgets::AddButton(panel, "btnHelp", {-125, -65, 0}, 230, 80,
                                              Widgets::Call(screen, &S::OnClickHelp), {}, Palette::buttonGrey),
                           4),
                     "도움말", "HELP");
    Widgets::Caption(Depth(Widgets::AddButton(panel, "btnHome", {125, -65, 0}, 230, 80,
                                              Widgets::Call(screen, &S::OnClickOptionHome), {}, Palette::buttonGrey),
                           4),
                     "로비로", "LOBBY");
    screen->labelAccount = Widgets::Caption(Depth(Widgets::AddButton(panel, "btnAccount", {0, -165, 0}, 480, 80,
                                                                     Widgets::Call(screen, &S::OnClickAccount), {},
                                                                     Palette::buttonGrey),
                                                  4),
                                            GameTexts::signIn.korean, GameTexts::signIn.english);
    // These four captions are the ones the screen keeps references to. isAuto is cleared on them
    // and left as it was on the fixed captions.
    for (auto* switcher : {screen->labelSound.Get(), screen->labelType.Get(), screen->labelLanguage.Get(),
                           screen->labelAccount.Get()})
        switcher->isAuto = false;
    screen->labelID = Widgets::AddLabel(panel, "labelID", {0, -255, 0}, "ID:", 22);
    screen->labelID->maxWidth = 560;
    Widgets::Caption(Depth(Widgets::AddButton(panel, "btnClose", {0, -360, 0}, 300, 80,
                                              Widgets::Call(screen, &S::OnClickOptionClose), {}, Palette::buttonRed),
                           4),
                     "닫기", "CLOSE");

    // A child of the sliding panel, so it moves along with it; its depth of 5 lifts it over the
    // panel's buttons at 4.
    GameObject* home = Widgets::AddModal(panel, "objHome", 560, 320, 5);
    Widgets::AddLocalized(home, "question", {0, 70, 0}, "게임을 그만두고\n로비로 갈까요?", "Leave this game\nfor the lobby?", 32);
    Widgets::Caption(Depth(Widgets::AddButton(home, "btnYes", {-120, -80, 0}, 200, 80, Widgets::Call(screen, &S::OnClickLobby),
                                              {}, Palette::buttonRed),
                           6),
                     "예", "YES");
    Widgets::Caption(Depth(Widgets::AddButton(home, "btnNo", {120, -80, 0}, 200, 80,
                                              Widgets::Call(screen, &S::OnClickOptionHomeClose), {}, Palette::buttonGrey),
                           6),
                     "아니오", "NO");
    home->SetActive(false);
    screen->objHome = home;

    GameObject* help = Widgets::AddModal(root, "panelHelpMenu", 2 * Widgets::safeHalfWidth, 1100, 7);
    // The cards stand 190 apart from the top down: card 0 at y 400, card 1 at 210, card 2 at 20.
    for (std::size_t i = 0; i < HelpTexts::cards.size(); ++i)
        Widgets::AddLocalized(help, "help" + std::to_string(i), {0, 400.0f - 190.0f * static_cast<float>(i), 0},
                              HelpTexts::cards[i].korean, HelpTexts::cards[i].english, 24)
            ->label->maxWidth = 560;
    Widgets::Caption(Depth(Widgets::AddButton(help, "btnClose", {0, -480, 0}, 300, 80,
                                              Widgets::Call(screen, &S::OnClickHelpClose), {}, Palette::buttonRed),
                           8),
                     "닫기", "CLOSE");
    screen->panelHelpMenu = Slide(help);
    // This panel is parked and switched off as well, while the options panel waits off the screen
    // but active.
    help->SetActive(false);

    root->SetActive(true);
    return root;
}
} // namespace

void OptionLayout::Register() { Resources::RegisterTemplate(path, [](GameObject* parent) { return Build(parent); }); }

} // namespace rd
