#include "content/UnitCardLayout.h"

#include "content/Palette.h"
#include "content/Widgets.h"
#include "core/GameObject.h"
#include "screens/UnitCard.h"
#include "ui/Sprite.h"

namespace rd {

GameObject* UnitCardLayout::Add(GameObject* parent)
{
    // Above the board, so the finger on a unit does not hide it; over the counters while it shows.
    Sprite* panel = Widgets::AddPanel(parent, "objUnitCard", {0, 478, 0}, 560, 276, Palette::panel, "roundPanel");
    GameObject* o = panel->gameObject();
    auto* card = o->AddComponent<UnitCard>();
    card->labelClass = Widgets::AddLabel(o, "labelClass", {0, 90, 0}, {}, 40);
    card->labelSkill = Widgets::AddLabel(o, "labelSkill", {0, 44, 0}, {}, 30);
    card->labelLevel = Widgets::AddLabel(o, "labelLevel", {0, 2, 0}, {}, 30);
    card->labelAttack = Widgets::AddLabel(o, "labelAttack", {0, -40, 0}, {}, 30);
    card->labelSpeed = Widgets::AddLabel(o, "labelSpeed", {0, -82, 0}, {}, 30);
    o->SetActive(false);
    return o;
}

} // namespace rd
