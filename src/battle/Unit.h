#pragma once
#include "core/Component.h"
#include "core/Ref.h"
#include "data/UnitInfo.h"
#include "ui/Sprite.h"

#include <vector>

namespace rd {

// The fighting part of a unit on the board, given its catalogue entry.
class Unit : public Component {
public:
    // The unit's square and circles, tinted with the class colour.
    Ref<Sprite> unitBox;
    std::vector<Ref<Sprite>> unitBox_Circle;
    // The catalogue entry (owned by the catalogue).
    const UnitInfo* unitInfo = nullptr;

    // Stores the entry and sets the unit up.
    void SetItem(const UnitInfo& info);
    // Sets the unit up from unitInfo.
    void init();
};

} // namespace rd
