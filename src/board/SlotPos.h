#pragma once
#include "core/Component.h"

namespace rd {

class ClassPos;

// On each slot object: leads from the object (found by a ray cast) to its record.
class SlotPos : public Component {
public:
    ClassPos* classPos = nullptr;
};

} // namespace rd
