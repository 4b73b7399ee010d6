#pragma once
#include "core/EngineState.h"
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
    static bool PointerDown() { return State().pointerDown; }
    // The pointer is down now.
    static bool PointerHeld() { return State().pointerHeld; }
    // The pointer went up this frame.
    static bool PointerUp() { return State().pointerUp; }
    // Pointer position in screen pixels (origin top-left); the last known one when up.
    static Vector2 pointerPosition() { return State().position; }
    // The back key went down this frame.
    static bool BackKeyDown() { return State().backDown; }
    // The back key went up this frame.
    static bool BackKeyUp() { return State().backUp; }
    // Text typed this frame (UTF-8).
    static const std::string& typedText() { return State().typed; }
    // Backspace went down this frame (applies after this frame's typed text).
    static bool BackspaceDown() { return State().backspaceDown; }
    // Enter (submit) went down this frame.
    static bool SubmitDown() { return State().submitDown; }

    // A screen widget claims this frame's press, so that the world below does not see it.
    static void TakePointer() { State().pointerTaken = true; }
    // Whether a screen widget has claimed this frame's press.
    static bool PointerTaken() { return State().pointerTaken; }

    // Builds the snapshot from the events of this frame; the engine calls it first in each frame.
    static void Snapshot(const std::vector<PointerEvent>& events, std::string typedText);

private:
    static EngineState::InputSnapshot& State() { return EngineState::Current().input; }
};

} // namespace rd
