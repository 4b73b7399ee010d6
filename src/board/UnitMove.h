#pragma once
#include "battle/Unit.h"
#include "core/BoxCollider.h"
#include "core/Component.h"
#include "core/Ref.h"
#include "core/Routine.h"
#include "core/Tween.h"

#include <cstdint>

namespace rd {

// On the root of every unit object: its running number, the collider the input's ray casts hit,
// the link to its Unit, and the level-up sign shown when its class is upgraded.
class UnitMove : public Component {
public:
    Ref<BoxCollider> boxCollider;
    Ref<Unit> _myUnitInfo;
    // Running number, unique within a run.
    std::int32_t number = 0;
    // The level-up sign: its object is shown while the tween plays.
    Ref<Tween> imgLevelUp;

protected:
    void Start() override;
    void Update() override;

private:
    // Upgrade level of the unit's class as last seen.
    std::int32_t level = 0;
    // Index of the unit's class in the board's upgrade levels, -1 when unknown.
    int classIndex = -1;
    Routine ShowLevelUp();
};

} // namespace rd
