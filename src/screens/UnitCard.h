#pragma once
#include "battle/BattleEvents.h"
#include "core/Component.h"
#include "core/Ref.h"
#include "ui/Label.h"

#include <cstdint>
#include <string>

namespace rd {

struct UnitInfo;

// The card of the unit a press rests on, a small panel of the battle screen: the unit's class by
// its colour, its skill with the chance at the class's upgrade, its level, attack and speed. It
// shows itself while the board announces the unit held and hides when the press lets go.
class UnitCard : public Component, private BattleListener {
public:
    Ref<Label> labelClass;
    Ref<Label> labelSkill;
    Ref<Label> labelLevel;
    Ref<Label> labelAttack;
    Ref<Label> labelSpeed;

    // What the card says of a unit at an upgrade level, in a language (0 Korean, 1 English).
    struct Texts {
        std::string unitClass, skill, level, attack, speed;
    };
    static Texts Describe(const UnitInfo& info, std::int32_t upgrade, std::int32_t neverEffect, int language);

private:
    void OnUnitHeld(const GameObject& unit) override;
    void OnUnitReleased() override;

    BattleEvents::Subscription events{*this};
};

} // namespace rd
