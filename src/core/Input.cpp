/*
 * Folds one frame's events, in order, into the engine's shared input state, which the static
 * getters then read until the next snapshot.
 */
#include "core/Input.h"

namespace rd {

void Input::Snapshot(const std::vector<PointerEvent>& events, std::string typedText)
{
    EngineState::InputSnapshot& s = State();
    // Only the one-frame flags are reset; pointerHeld and position carry over, so a finger resting
    // without events still counts as held.
    s.pointerDown = s.pointerUp = s.pointerTaken = s.backDown = s.backUp = s.backspaceDown = s.submitDown = false;
    s.typed = std::move(typedText);
    for (const PointerEvent& e : events) {
        switch (e.kind) {
        case PointerEvent::Kind::PointerDown:
            s.pointerDown = s.pointerHeld = true;
            s.position = e.position;
            break;
        case PointerEvent::Kind::PointerMove: s.position = e.position; break;
        case PointerEvent::Kind::PointerUp:
            // A tap within one frame is both pressed and released this frame.
            s.pointerUp = true;
            // Down then up in one frame leaves pointerDown and pointerUp true but pointerHeld
            // false.
            s.pointerHeld = false;
            s.position = e.position;
            break;
        case PointerEvent::Kind::BackDown: s.backDown = true; break;
        case PointerEvent::Kind::BackUp: s.backUp = true; break;
        case PointerEvent::Kind::BackspaceDown: s.backspaceDown = true; break;
        case PointerEvent::Kind::SubmitDown: s.submitDown = true; break;
        }
    }
}

} // namespace rd
