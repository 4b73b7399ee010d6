/*
 * Builds the battle screen's menu and registers it as a template. Build creates the root with its
 * UIGameMenu, and each helper adds one group of widgets, stores the ones the menu will change in
 * its fields and wires the buttons to its handlers. The order of the calls matters: widgets added
 * later lie over earlier ones, so the end panel comes after the feedback and the card, and its
 * flash comes last.
 */
#include "content/GameMenuLayout.h"

#include "content/FeedbackLayout.h"
#include "content/Palette.h"
#include "content/UnitCardLayout.h"
#include "content/Widgets.h"
#include "sound_language/LocalizationManager.h"
#include "core/BoxCollider.h"
#include "core/GameObject.h"
#include "core/Resources.h"
#include "core/TweenAlpha.h"
#include "core/TweenScale.h"
#include "screens/BattleFeedback.h"
#include "screens/UIGameMenu.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Sprite.h"

#include <string>

namespace rd {

namespace {
using M = UIGameMenu;

// Each upgrade button buys for its class; its level label is named by the class index.
void AddUpgrades(GameObject* root, M* menu)
{
    for (std::size_t k = 0; k < 6; ++k) {
        // The six buttons spread evenly about the middle: k = 0 is at x -250 and k = 5 at 250. A
        // width of 92 in steps of 100 leaves gaps of 8.
        Vector3 at{-250.0f + 100.0f * static_cast<float>(k), -385, 0};
        Button* button = Widgets::AddButton(root, "btnUpgrade" + std::to_string(k), at, 92, 88, {}, {},
                                            Palette::unitClass[k]);
        GameObject* o = button->gameObject();
        Label* level = Widgets::AddLabel(o, std::to_string(k), {0, 16, 0}, "X1", 30);
        Label* cost = Widgets::AddLabel(o, "labelUpgradeCost", {0, -22, 0}, "100", 24);
        // Dark text reads on every class colour; a long price shrinks inside the face.
        for (Label* label : {level, cost}) {
            label->color = Palette::ink;
            label->maxWidth = 84;
        }
        // Set only now because the handler needs the two labels, which are children of the button
        // and did not exist when it was made. It holds references instead of plain pointers, so a
        // click after the menu is gone does nothing.
        button->onClick = [ref = Ref<M>(menu), l = Ref<Label>(level), c = Ref<Label>(cost)] {
            if (M* m = ref.Get())
                m->OnClickUpgrade(l.Get(), c.Get());
        };
        menu->labelUpgrade[k] = level;
        menu->labelUpgradeCost[k] = cost;
        // As large as the button's face and added after both labels, so it covers them too.
        menu->objBtnBlock[k] = Widgets::AddPanel(o, "objBtnBlock", {}, 92, 88, Palette::cover, "roundPanel")->gameObject();
    }
}

// The chosen rule's button is lit (blue); the others stay grey.
void AddAttackTypes(GameObject* root, M* menu)
{
    // Captions and handlers are paired by index: entry 0 goes with OnClickAttackType_1, so both
    // lists must keep the same order.
    const char* kinds[3][2] = {{"가까이", "NEAR"}, {"차례로", "TURN"}, {"나누어", "SPREAD"}};
    void (M::*types[3])() = {&M::OnClickAttackType_1, &M::OnClickAttackType_2, &M::OnClickAttackType_3};
    // The colours go into the menu before the loop, which reads them back to light the first
    // button.
    menu->colorAttackTypeOn = Palette::buttonBlue;
    menu->colorAttackTypeOff = Palette::buttonGrey;
    for (std::size_t i = 0; i < 3; ++i) {
        Button* type = Widgets::AddButton(root, "btnAttackType" + std::to_string(i + 1),
                                          {-252.0f + 92.0f * static_cast<float>(i), -480, 0}, 86, 80,
                                          Widgets::Call(menu, types[i]), {},
                                          i == 0 ? menu->colorAttackTypeOn : menu->colorAttackTypeOff);
        Widgets::Caption(type, kinds[i][0], kinds[i][1], 22);
        menu->spriteAttackType[i] = type->gameObject()->GetComponent<Sprite>();
    }
}

void AddSpeedMenu(GameObject* root, M* menu)
{
    Button* speed = Widgets::AddButton(root, "btnSpeed", {50, -480, 0}, 100, 80, Widgets::Call(menu, &M::OnClickSpeedMenu), {},
                                       Palette::accent);
    menu->labelSpeed = Widgets::AddLabel(speed->gameObject(), "labelSpeed", {}, "SPEED\n[000000]X1[-]", 22);
    menu->labelSpeed->color = Palette::ink;

    // Stands right on top of the speed button: centred at -320 with a height of 240, it reaches
    // down to -440, where the button's upper edge is.
    GameObject* bar = Widgets::AddPanel(root, "objSpeedBar", {50, -320, 0}, 120, 240, Palette::panel, "roundPanel")->gameObject();
    // Each choice is named by its speed factor.
    for (int s = 1; s <= 3; ++s) {
        // X1 is at the top of the bar, at 80, then X2 at 0 and X3 at -80.
        Button* choice = Widgets::AddButton(bar, std::to_string(s), {0, 80.0f - 80.0f * static_cast<float>(s - 1), 0}, 100, 70,
                                            {}, "X" + std::to_string(s), Palette::buttonGrey);
        // The open bar lies across the fourth upgrade button, centred at x 50, y -385. X3 lands at
        // y -400, almost on the same spot, so the choices need a depth of their own to come first.
        choice->depth = 2;
        choice->onClick = [ref = Ref<M>(menu), o = Ref<GameObject>(choice->gameObject())] {
            if (M* m = ref.Get())
                m->OnClickSpeed(o.Get());
        };
    }
    // Closed means scaled to zero, which is also where the tween starts, so opening it does not
    // jump.
    bar->localScale = Vector3::Zero();
    auto* slide = bar->AddComponent<TweenScale>();
    slide->from = Vector3::Zero();
    slide->to = Vector3::One();
    slide->duration = 0.15f;
    // Off until the menu plays it; otherwise the bar would unfold as soon as the screen becomes
    // active.
    slide->SetEnabled(false);
    menu->objSpeedBar = slide;
}

void AddNextButton(GameObject* root, M* menu)
{
    Button* next = Widgets::AddButton(root, "btnNext", {205, -480, 0}, 170, 80, Widgets::Call(menu, &M::OnClickNext), {},
                                      Palette::buttonGreen);
    // The same button also reports press and release, so the menu can tell a hold from a click.
    next->onPress = Widgets::Call(menu, &M::OnPressAuto);
    next->onRelease = Widgets::Call(menu, &M::OnReleaseAuto);
    menu->labelMode = Widgets::AddLabel(next->gameObject(), "labelMode", {}, "NEXT", 34);

    // Ten larger than the button each way, so the ring shows 5 around its edge. It is a sibling of
    // the button, not a child, so moving one means moving the other.
    Sprite* warning = Widgets::AddPanel(root, "imgNextWarning", {205, -480, 0}, 180, 90, Palette::accent, "ring");
    auto* blink = warning->gameObject()->AddComponent<TweenAlpha>();
    blink->from = 1;
    blink->to = 0.15f;
    blink->duration = 0.6f;
    // Blinks back and forth while shown.
    blink->onFinished = [b = Ref<TweenAlpha>(blink)] {
        // At the end of a forward run, at 0.15, it turns back, and at 1 it starts forward again,
        // so a full blink takes 1.2 seconds.
        if (TweenAlpha* t = b.Get()) {
            if (t->isForward())
                t->PlayReverse();
            else
                t->PlayForward();
        }
    };
    menu->imgNextWarning = blink;
}

void AddEndPanel(GameObject* root, M* menu)
{
    GameObject* end = Widgets::AddModal(root, "gameEnd", 600, 460, 10);
    Widgets::AddLabel(end, "title", {0, 150, 0}, "[FF6F6F]GAME OVER[-]", 52);
    menu->labelScoreEnd = Widgets::AddLabel(end, "labelScoreEnd", {0, 60, 0}, "SCORE : 0", 40);
    menu->labelScoreEnd->maxWidth = 540;
    Button* again = Widgets::AddButton(end, "btnContinue", {-135, -110, 0}, 240, 100, Widgets::Call(menu, &M::OnClickContinue),
                                       {}, Palette::buttonGreen);
    // One above the modal's depth of 10, as for the lobby button below.
    again->depth = 11;
    Widgets::Caption(again, "이어하기", "CONTINUE");
    menu->boxContinue = again->gameObject()->GetComponent<BoxCollider>();
    Button* lobby = Widgets::AddButton(end, "btnLobby", {135, -110, 0}, 240, 100, Widgets::Call(menu, &M::OnClickLobby), {},
                                       Palette::buttonGrey);
    lobby->depth = 11;
    Widgets::Caption(lobby, "로비로", "LOBBY");
    menu->gameEnd = end;
    // Hidden only after its widgets are in place and the menu has its references.
    end->SetActive(false);
}

GameObject* Build(GameObject* parent)
{
    GameObject* root = GameObject::Create("UIGameMenu", parent);
    // Inactive until everything below is attached, so the menu does not become active while its
    // fields are still empty.
    root->SetActive(false);
    auto* menu = root->AddComponent<M>();

    // The player's rank runs along the top from the left edge to the menu button, above the stage.
    menu->labelRank = Widgets::AddLabel(root, "labelRank", {-55, 612, 0}, {}, 22);
    // The label's place is its middle: 490 wide about x -55, it runs from -300 to 190, and left
    // alignment starts the text at -300.
    menu->labelRank->size = {490, 0};
    menu->labelRank->alignment = Label::Alignment::Left;
    menu->labelRank->maxWidth = 490;
    menu->labelStage = Widgets::AddLabel(root, "labelStage", {0, 565, 0}, "STAGE 1", 46);
    menu->labelScore = Widgets::AddLabel(root, "labelScore", {0, 515, 0}, "SCORE : 0", 30);
    menu->labelEnemyNumber = Widgets::AddLabel(root, "labelEnemyNumber", {0, 470, 0}, {}, 32);
    menu->labelSpecialStage = Widgets::AddLabel(root, "labelSpecialStage", {0, 425, 0}, {}, 28);
    // Its dark red and the class colours read on the board only with a halo.
    menu->labelSpecialStage->outline = true;
    // These four are centred on x 0, so twice the half width lets them grow to both edges of the
    // area every screen shows.
    for (Label* label : {menu->labelStage.Get(), menu->labelScore.Get(), menu->labelEnemyNumber.Get(),
                         menu->labelSpecialStage.Get()})
        label->maxWidth = 2 * Widgets::safeHalfWidth;

    AddUpgrades(root, menu);
    AddAttackTypes(root, menu);
    AddSpeedMenu(root, menu);
    AddNextButton(root, menu);

    // The coins fill the bottom row from the left edge to the summon button.
    menu->labelCoin = Widgets::AddLabel(root, "labelCoin", {-160, -575, 0}, "COIN : 0", 32);
    // The same left edge as the rank: 280 wide about x -160 runs from -300 to -20, short of the
    // summon button, which begins at 5.
    menu->labelCoin->size = {280, 0};
    menu->labelCoin->alignment = Label::Alignment::Left;
    menu->labelCoin->maxWidth = 280;
    Button* summon = Widgets::AddButton(root, "btnRandom", {150, -575, 0}, 290, 92, Widgets::Call(menu, &M::OnClickRandom), {},
                                        Palette::buttonGreen);
    // The caption moves up by 14 to leave room for the price beneath it on the same face.
    Widgets::Caption(summon, "소환", "SUMMON", 34)->gameObject()->localPosition = {0, 14, 0};
    menu->labelBuy = Widgets::AddLabel(summon->gameObject(), "labelBuy", {0, -24, 0}, "10", 26);

    // Kept for AddSting, which can only run once the end panel exists.
    BattleFeedback* feedback = FeedbackLayout::Add(root);
    UnitCardLayout::Add(root);
    AddEndPanel(root, menu);
    // Must follow AddEndPanel: it uses menu->gameEnd, and its flash has to be the panel's last
    // child to lie over the buttons.
    FeedbackLayout::AddSting(*feedback, *menu->gameEnd);
    root->SetActive(true);
    return root;
}
} // namespace

// Builds nothing yet: the function stored under the path makes a new menu when the template is
// used.
void GameMenuLayout::Register() { Resources::RegisterTemplate(path, [](GameObject* parent) { return Build(parent); }); }

} // namespace rd
