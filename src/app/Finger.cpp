/*
 * Turns a gesture into pointer events on the backend, at most one per Update. Begin loads the
 * steps, and Update plays one and then counts down its wait. A new gesture replaces one still
 * playing, so callers should check Idle first.
 */
#include "app/Finger.h"

#include "platform/headless/HeadlessPlatform.h"

#include <algorithm>

namespace rd {

void Finger::Begin(std::initializer_list<Step> gesture)
{
    // The array holds four steps, just enough for TapTwice; a longer gesture would write past its
    // end.
    std::copy(gesture.begin(), gesture.end(), steps.begin());
    count = gesture.size();
    next = 0;
    rest = 0;
}

void Finger::Tap(Vector2 at, int restFrames)
{
    Begin({{Kind::Press, at, 0}, {Kind::Release, at, restFrames}});
}

void Finger::Drag(Vector2 from, Vector2 to, int restFrames)
{
    Begin({{Kind::Press, from, 0}, {Kind::Move, to, 0}, {Kind::Release, to, restFrames}});
}

void Finger::TapTwice(Vector2 first, Vector2 second, int restFrames)
{
    Begin({{Kind::Press, first, 0}, {Kind::Release, first, 0}, {Kind::Press, second, 0}, {Kind::Release, second, restFrames}});
}

void Finger::Hold(Vector2 at, int heldFrames, int restFrames)
{
    Begin({{Kind::Press, at, heldFrames}, {Kind::Release, at, restFrames}});
}

void Finger::Update()
{
    if (rest > 0) {
        --rest;
        return;
    }
    if (next == count || !platform)
        return;
    const Step& step = steps[next++];
    switch (step.kind) {
    case Kind::Press: platform->PressPointer(step.at); break;
    case Kind::Move: platform->MovePointer(step.at); break;
    case Kind::Release: platform->ReleasePointer(step.at); break;
    }
    // A wait of 2 makes the next two Updates pass without an event.
    rest = step.wait;
}

} // namespace rd
