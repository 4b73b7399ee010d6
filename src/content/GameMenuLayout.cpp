#include "content/GameMenuLayout.h"

#include "core/BoxCollider.h"
#include "core/GameObject.h"
#include "core/Resources.h"
#include "core/TweenAlpha.h"
#include "screens/UIGameMenu.h"
#include "ui/Label.h"
#include "ui/Sprite.h"

#include <string>

namespace rd {

namespace {
Label* AddLabel(GameObject* parent, std::string name, Vector3 at, std::string_view text = {})
{
    GameObject* o = GameObject::Create(std::move(name), parent);
    o->localPosition = at;
    auto* label = o->AddComponent<Label>();
    label->SetText(text);
    return label;
}

GameObject* Build(GameObject* parent)
{
    GameObject* root = GameObject::Create("UIGameMenu", parent);
    root->SetActive(false);
    auto* menu = root->AddComponent<UIGameMenu>();

    menu->labelRank = AddLabel(root, "labelRank", {0, 600, 0});
    menu->labelStage = AddLabel(root, "labelStage", {0, 555, 0}, "STAGE 1");
    menu->labelScore = AddLabel(root, "labelScore", {0, 510, 0}, "SCORE : 0");
    menu->labelEnemyNumber = AddLabel(root, "labelEnemyNumber", {0, 465, 0});
    menu->labelSpecialStage = AddLabel(root, "labelSpecialStage", {0, 420, 0});

    GameObject* warning = GameObject::Create("imgNextWarning", root);
    warning->localPosition = {250, -560, 0};
    warning->AddComponent<Sprite>()->spriteName = "nextWarning";
    auto* blink = warning->AddComponent<TweenAlpha>();
    blink->from = 1;
    blink->to = 0.2f;
    blink->duration = 0.6f;
    // Blinks back and forth while shown.
    blink->onFinished = [blink] {
        if (blink->isForward())
            blink->PlayReverse();
        else
            blink->PlayForward();
    };
    menu->imgNextWarning = blink;

    GameObject* next = GameObject::Create("btnNext", root);
    next->localPosition = {250, -560, 0};
    menu->labelMode = AddLabel(next, "labelMode", {}, "NEXT");

    GameObject* summon = GameObject::Create("btnRandom", root);
    summon->localPosition = {0, -560, 0};
    menu->labelBuy = AddLabel(summon, "labelBuy", {0, -30, 0}, "10");
    menu->labelCoin = AddLabel(root, "labelCoin", {-250, -470, 0}, "COIN : 0");
    menu->labelSpeed = AddLabel(root, "labelSpeed", {-250, -560, 0}, "SPEED\n[000000]X1[-]");

    // Upgrade buttons: each level label is named by its class index.
    for (std::size_t k = 0; k < 6; ++k) {
        GameObject* button = GameObject::Create("btnUpgrade" + std::to_string(k), root);
        button->localPosition = {-300.0f + 120.0f * static_cast<float>(k), -380, 0};
        menu->labelUpgrade[k] = AddLabel(button, std::to_string(k), {0, 15, 0}, "X1");
        menu->labelUpgradeCost[k] = AddLabel(button, "labelUpgradeCost", {0, -20, 0}, "100");
        GameObject* cover = GameObject::Create("objBtnBlock", button);
        cover->AddComponent<Sprite>()->spriteName = "cover";
        menu->objBtnBlock[k] = cover;
    }

    GameObject* end = GameObject::Create("gameEnd", root);
    menu->gameEnd = end;
    menu->labelScoreEnd = AddLabel(end, "labelScoreEnd", {0, 80, 0});
    GameObject* continueButton = GameObject::Create("btnContinue", end);
    continueButton->localPosition = {-120, -80, 0};
    auto* box = continueButton->AddComponent<BoxCollider>();
    box->size = {200, 80, 1};
    menu->boxContinue = box;
    end->SetActive(false);

    root->SetActive(true);
    return root;
}
} // namespace

void GameMenuLayout::Register() { Resources::RegisterTemplate(path, [](GameObject* parent) { return Build(parent); }); }

} // namespace rd
