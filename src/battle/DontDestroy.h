#pragma once
#include "core/Component.h"

namespace rd {

// Keeps its object (with its whole hierarchy) alive across scene loads.
class DontDestroy : public Component {
protected:
    void Awake() override;
};

} // namespace rd
