#pragma once
#include "core/GameObject.h"
#include "core/Ref.h"

#include <cstdint>

namespace rd {

// The record of one slot of the board, with the save marks it carries for its save entry.
class ClassPos {
public:
    float x = 0;
    // Depth of the slot, used as the local z coordinate.
    float y = 0;
    std::int32_t indexWidth = 0;
    std::int32_t indexHeight = 0;
    bool isUse = false;
    // The unit standing on the slot; meaningful only while isUse is true.
    Ref<GameObject> unit;
    std::int32_t save_unitID = 0;
    bool save_use = false;

    // Puts a unit on the slot: it becomes `unit` and moves to (x, its height, y). A missing or
    // destroyed unit changes nothing.
    void SetPos(const Ref<GameObject>& unitObject);
    // Sets the save marks; always called on the save entry of the slot concerned.
    void SaveFile(bool _isUse, std::int32_t _unitID);
};

} // namespace rd
