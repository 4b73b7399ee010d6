/*
 * Hands the resources a builder that assembles the loading screen as a tree of objects: a
 * touch-blocking backdrop, the percentage, the progress bar and one hidden card for each help
 * text. The UILoading component on the root receives references to the label, the bar and the
 * cards, which it needs to show progress.
 */
#include "content/LoadingLayout.h"

#include "content/HelpTexts.h"
#include "content/Palette.h"
#include "content/Widgets.h"
#include "sound_language/LocalizationManager.h"
#include "core/BoxCollider.h"
#include "core/GameObject.h"
#include "core/Resources.h"
#include "screens/UILoading.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Sprite.h"
#include "ui/UITexture.h"

#include <string>

namespace rd {

namespace {
GameObject* Build(GameObject* parent)
{
    GameObject* root = GameObject::Create("UILoading", parent);
    // Inactive until the last line, so the screen is not active while its references are still
    // missing.
    root->SetActive(false);
    // Over every screen but the message box while a scene loads; its touch area also keeps presses
    // from the battle screen that is being set up behind it.
    GameObject* background =
        Widgets::AddPanel(root, "background", {}, Widgets::fullScreen, Widgets::fullScreen, Palette::backdrop)->gameObject();
    background->AddComponent<BoxCollider>()->size = {Widgets::fullScreen, Widgets::fullScreen, 1};
    // The button has no handler; it is there to catch presses. Its depth must stay under the 21 of
    // the message box's answers and over the 2 of the lobby's panels.
    background->AddComponent<Button>()->depth = 15;
    auto* screen = root->AddComponent<UILoading>();
    screen->labelLoading = Widgets::AddLabel(root, "labelLoading", {0, -420, 0}, "0%", 36);

    Widgets::AddPanel(root, "barFrame", {0, -490, 0}, 520, 36, Palette::slot, "roundPanel");
    GameObject* barObject = GameObject::Create("imgStar", root);
    barObject->localPosition = {0, -490, 0};
    auto* bar = barObject->AddComponent<UITexture>();
    bar->textureName = "progressBar";
    bar->color = Palette::accent;
    // Starts empty, in step with the "0%" of the label.
    bar->fillAmount = 0;
    // Same size and place as the frame, so a full bar covers it exactly.
    bar->size = {520, 36};
    screen->imgStar = bar;

    for (std::size_t i = 0; i < HelpTexts::cards.size(); ++i) {
        GameObject* card = Widgets::AddPanel(root, "help" + std::to_string(i), {0, 60, 0}, 2 * Widgets::safeHalfWidth, 420,
                                             Palette::panel, "roundPanel")
                               ->gameObject();
        Widgets::AddLocalized(card, "text", {}, HelpTexts::cards[i].korean, HelpTexts::cards[i].english, 30)
            ->label->maxWidth = 560;
        card->SetActive(false);
        // Cards are added in the order of HelpTexts::cards, so an index means the same card in
        // both lists. All start hidden; the screen picks which one to show.
        screen->objHelp.emplace_back(card);
    }
    root->SetActive(true);
    return root;
}
} // namespace

void LoadingLayout::Register() { Resources::RegisterTemplate(path, [](GameObject* parent) { return Build(parent); }); }

} // namespace rd
