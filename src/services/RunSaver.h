#pragma once
#include "battle/BattleEvents.h"
#include "core/Component.h"

namespace rd {

// The game's saving service: keeps the run the battle announces at a stage's end, so that the
// lobby can continue it.
class RunSaver : public Component, private BattleListener {
private:
    void OnSaveRun(const SaveData& save) override;

    BattleEvents::Subscription events{*this};
};

} // namespace rd
