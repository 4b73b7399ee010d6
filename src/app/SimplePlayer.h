#pragma once
#include "core/Component.h"
#include "core/Ref.h"

#include <cstdint>

namespace rd {

// A plain built-in player for the headless runner: keeps auto play on and, whenever a new stage
// begins, summons while it can afford to, merges equal units and buys upgrades.
class SimplePlayer : public Component {
public:
    // The game speed it picks once a battle begins.
    int speed = 1;

    // Acts once now (the runner also calls it at every new stage).
    void Act();

protected:
    void Update() override;

private:
    void Summon();
    void BuyUpgrades();
    std::int32_t lastStage = 0;
    // The stage loop last seen, so that a new battle gets its speed again.
    Ref<Component> battle;
};

} // namespace rd
