#pragma once
#include "core/Vector2.h"

namespace rd {

// One raw input event from the backend, in the order it happened within a frame: the pointer, the
// back key, and the two editing keys a text field needs.
struct PointerEvent {
    enum class Kind { PointerDown, PointerMove, PointerUp, BackDown, BackUp, BackspaceDown, SubmitDown };
    Kind kind;
    // Screen pixels, origin top-left, y down (pointer kinds only).
    Vector2 position;
};

} // namespace rd
