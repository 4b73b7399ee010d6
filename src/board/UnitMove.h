#pragma once
#include "battle/Unit.h"
#include "core/BoxCollider.h"
#include "core/Component.h"
#include "core/Ref.h"

#include <cstdint>

namespace rd {

// On the root of every unit object: its running number, the collider the input's ray casts hit,
// and the link to its Unit.
class UnitMove : public Component {
public:
    Ref<BoxCollider> boxCollider;
    Ref<Unit> _myUnitInfo;
    // Running number, unique within a run.
    std::int32_t number = 0;
};

} // namespace rd
