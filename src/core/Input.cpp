#include "core/Input.h"

namespace rd {

void Input::Snapshot(const std::vector<PointerEvent>& events, std::string typedText)
{
    pointerDown = pointerUp = pointerTaken = backDown = backUp = backspaceDown = submitDown = false;
    typed = std::move(typedText);
    for (const PointerEvent& e : events) {
        switch (e.kind) {
        case PointerEvent::Kind::PointerDown:
            pointerDown = pointerHeld = true;
            position = e.position;
            break;
        case PointerEvent::Kind::PointerMove: position = e.position; break;
        case PointerEvent::Kind::PointerUp:
            // A tap within one frame is both pressed and released this frame.
            pointerUp = true;
            pointerHeld = false;
            position = e.position;
            break;
        case PointerEvent::Kind::BackDown: backDown = true; break;
        case PointerEvent::Kind::BackUp: backUp = true; break;
        case PointerEvent::Kind::BackspaceDown: backspaceDown = true; break;
        case PointerEvent::Kind::SubmitDown: submitDown = true; break;
        }
    }
}

void Input::Reset()
{
    pointerDown = pointerHeld = pointerUp = pointerTaken = backDown = backUp = backspaceDown = submitDown = false;
    position = {};
    typed.clear();
}

} // namespace rd
