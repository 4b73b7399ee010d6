#pragma once
#include "core/PointerEvent.h"
#include "core/Vector2.h"

#include <string>
#include <vector>

namespace rd {

// The input snapshot of the current frame: the primary pointer, the back key, typed text and the
// editing keys.
class Input {
public:
    // The pointer went down this frame.
    static bool PointerDown() { return pointerDown; }
    // The pointer is down now.
    static bool PointerHeld() { return pointerHeld; }
    // The pointer went up this frame.
    static bool PointerUp() { return pointerUp; }
    // Pointer position in screen pixels (origin top-left); the last known one when up.
    static Vector2 pointerPosition() { return position; }
    // The back key went down this frame.
    static bool BackKeyDown() { return backDown; }
    // The back key went up this frame.
    static bool BackKeyUp() { return backUp; }
    // Text typed this frame (UTF-8).
    static const std::string& typedText() { return typed; }
    // Backspace went down this frame (applies after this frame's typed text).
    static bool BackspaceDown() { return backspaceDown; }
    // Enter (submit) went down this frame.
    static bool SubmitDown() { return submitDown; }

    // A screen widget claims this frame's press, so that the world below does not see it.
    static void TakePointer() { pointerTaken = true; }
    // Whether a screen widget has claimed this frame's press.
    static bool PointerTaken() { return pointerTaken; }

    // Builds the snapshot from the events of this frame; the engine calls it first in each frame.
    static void Snapshot(const std::vector<PointerEvent>& events, std::string typedText);
    // Clears everything.
    static void Reset();

private:
    static inline bool pointerDown = false;
    static inline bool pointerHeld = false;
    static inline bool pointerUp = false;
    static inline bool pointerTaken = false;
    static inline bool backDown = false;
    static inline bool backUp = false;
    static inline bool backspaceDown = false;
    static inline bool submitDown = false;
    static inline Vector2 position{};
    static inline std::string typed;
};

} // namespace rd
