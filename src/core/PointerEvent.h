#pragma once
#include "core/Vector2.h"

namespace rd {

// One raw input event from the backend, in the order it happened within a frame.
struct PointerEvent {
    enum class Kind { PointerDown, PointerMove, PointerUp, BackDown, BackUp };
    Kind kind;
    // Screen pixels, origin top-left, y down (pointer kinds only).
    Vector2 position;
};

} // namespace rd
