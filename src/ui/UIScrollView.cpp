/*
 * Turns pointer gestures into scrolling. Update finds the pointer on the UI plane, lets a press
 * start, follow and end, and otherwise runs the spring that brings content back. Dragging and
 * springing both move things through Scroll, which shifts the object and the clip offset by
 * opposite amounts. The pressing, dragging and springing flags carry the gesture from frame to
 * frame, and Dragged reads the first two to tell a click from a drag.
 */
#include "ui/UIScrollView.h"

#include "core/BoxCollider.h"
#include "core/GameObject.h"
#include "core/Input.h"
#include "core/Time.h"
#include "ui/Button.h"
#include "ui/Sprite.h"
#include "ui/UIEventSystem.h"
#include "ui/UIPanel.h"
#include "ui/UITexture.h"

#include <algorithm>
#include <cmath>

namespace rd {

namespace {
// A box in the panel's space, grown by each drawn or touchable thing of the content.
struct Box {
    Vector3 min, max;
    bool empty = true;

    void Add(const GameObject& space, Vector3 center, Vector3 half)
    {
        // A mirrored or turned space can swap the two corners, so they are sorted per axis
        // afterwards.
        Vector3 a = UIPanel::WorldToLocal(space, center - half), b = UIPanel::WorldToLocal(space, center + half);
        Vector3 low{std::min(a.x, b.x), std::min(a.y, b.y), 0}, high{std::max(a.x, b.x), std::max(a.y, b.y), 0};
        if (empty) {
            min = low;
            max = high;
        } else {
            min = {std::min(min.x, low.x), std::min(min.y, low.y), 0};
            max = {std::max(max.x, high.x), std::max(max.y, high.y), 0};
        }
        empty = false;
    }
};

Vector3 Half(const GameObject& o, Vector2 size)
{
    Vector3 s = o.lossyScale();
    return {std::fabs(size.x * s.x) * 0.5f, std::fabs(size.y * s.y) * 0.5f, 0};
}

void Grow(const GameObject& object, const GameObject& space, Box& box)
{
    if (!object.activeInHierarchy())
        return;
    for (const auto& component : object.GetComponents()) {
        const Component* c = component.get();
        if (!c->enabled())
            continue;
        if (const auto* sprite = dynamic_cast<const Sprite*>(c))
            box.Add(space, object.position(), Half(object, sprite->size));
        else if (const auto* texture = dynamic_cast<const UITexture*>(c))
            box.Add(space, object.position(), Half(object, texture->size));
        else if (const auto* area = dynamic_cast<const BoxCollider*>(c))
            box.Add(space, area->bounds().center, area->bounds().extents);
    }
    for (const auto& child : object.children())
        Grow(*child, space, box);
}

// The move along one axis that brings [low, high] back over the window [from, to]; a content
// shorter than the window goes to its leading edge (the top, where high is leading, or the left).
float Constrain(float low, float high, float from, float to, bool highLeads)
{
    // With the window at -100..100, a content at -50..20 moves by 100 - 20 = 80 when high leads,
    // or by -100 + 50 = -50 when low leads.
    if (high - low < to - from)
        return highLeads ? to - high : from - low;
    // A longer content moves only when a gap shows: at -90..300 in the same window it moves by
    // -10.
    if (low > from)
        return from - low;
    if (high < to)
        return to - high;
    return 0;
}

bool IsUnder(const GameObject* object, const GameObject* ancestor)
{
    for (const GameObject* o = object; o; o = o->parent())
        if (o == ancestor)
            return true;
    return false;
}
} // namespace

UIPanel* UIScrollView::panel() const { return GetComponent<UIPanel>(); }

void UIScrollView::Scroll(Vector3 worldDelta)
{
    UIPanel* clip = panel();
    if (!clip)
        return;
    GameObject& o = *gameObject();
    // The object's own position maps to zero, so the result is the delta itself in panel units: at
    // scale 0.5 a world delta of 5 gives 10.
    Vector3 moved = UIPanel::WorldToLocal(o, o.position() + worldDelta);
    o.SetPosition(o.position() + worldDelta);
    // The listeners hear of the move once the object and the window are both in place.
    clip->SetClipOffset(clip->clipOffset() - Vector2{moved.x, moved.y});
}

Vector3 UIScrollView::ConstrainOffset() const
{
    UIPanel* clip = panel();
    if (!clip)
        return {};
    Box content;
    // Starts at the children, so a graphic on the panel's own object does not count as content.
    for (const auto& child : gameObject()->children())
        Grow(*child, *gameObject(), content);
    if (content.empty)
        return {};
    Vector2 c = clip->clipCenter + clip->clipOffset();
    Vector2 half = clip->clipSize * 0.5f;
    Vector3 offset{Constrain(content.min.x, content.max.x, c.x - half.x, c.x + half.x, false),
                   Constrain(content.min.y, content.max.y, c.y - half.y, c.y + half.y, true), 0};
    return AlongMovement(offset);
}

bool UIScrollView::Dragged(const Button& button)
{
    for (const GameObject* o = button.gameObject(); o; o = o->parent()) {
        const auto* view = o->GetComponent<UIScrollView>();
        if (!view)
            continue;
        // In the release frame the view may update before or after the event system: before,
        // EndPress has left its frame number; after, dragging is still set.
        if (view->dragEndFrame == Time::frameCount || view->dragging)
            return true;
        Vector3 point;
        // The release may come in the same frame as the move that makes the drag.
        return view->pressing && view->PointerPoint(point) && view->BeyondThreshold(point);
    }
    return false;
}

UIEventSystem* UIScrollView::events() const
{
    for (const GameObject* o = gameObject(); o; o = o->parent())
        if (auto* system = o->GetComponent<UIEventSystem>())
            return system;
    return nullptr;
}

bool UIScrollView::PointerPoint(Vector3& point) const
{
    UIEventSystem* system = events();
    return system && system->ScreenToUIPoint(Input::pointerPosition(), point);
}

Vector3 UIScrollView::AlongMovement(Vector3 delta) const
{
    switch (movement) {
    case Movement::Horizontal: return {delta.x, 0, 0};
    case Movement::Vertical: return {0, delta.y, 0};
    case Movement::Custom: break;
    }
    return {delta.x, delta.y, 0};
}

bool UIScrollView::BeyondThreshold(Vector3 point) const
{
    // Measures the distance from the press point, not the path travelled; on a vertical view
    // sideways travel does not count.
    return AlongMovement(point - pressPoint).Magnitude() > dragThreshold;
}

void UIScrollView::Update()
{
    UIPanel* clip = panel();
    if (!clip)
        return;
    Vector3 point;
    bool located = PointerPoint(point);
    // A located point proves there is an event system, and the check above a panel; BeginPress
    // uses both without testing.
    if (Input::PointerDown() && located)
        BeginPress(point);
    if (!pressing) {
        if (springing)
            Spring();
        return;
    }
    // The gesture is the list's, so the world below does not see it.
    Input::TakePointer();
    // Follows before ending, so movement in the release frame still scrolls and can still make the
    // press a drag.
    if (located)
        Follow(point);
    if (!Input::PointerHeld())
        EndPress();
}

void UIScrollView::OnDisable()
{
    // A gesture cut off here would otherwise carry on when the view is enabled again.
    pressing = dragging = springing = false;
}

void UIScrollView::BeginPress(Vector3 point)
{
    pressing = dragging = false;
    UIPanel* clip = panel();
    if (!clip->Contains(point))
        return;
    // A button over the list that is not part of it (a message box's cover) keeps the press.
    UIEventSystem* system = events();
    if (Button* top = system->ButtonAt(Input::pointerPosition()); top && !IsUnder(top->gameObject(), gameObject()))
        return;
    pressing = true;
    springing = false;
    pressPoint = lastPoint = point;
}

void UIScrollView::Follow(Vector3 point)
{
    if (!dragging && !BeyondThreshold(point))
        return;
    dragging = true;
    // On the first step lastPoint is still the press point, so the content catches up: 12 units of
    // travel scroll 12, not just the 2 past a threshold of 10.
    Vector3 step = AlongMovement(point - lastPoint);
    lastPoint = point;
    if (!(step == Vector3::Zero()))
        Scroll(step);
}

void UIScrollView::EndPress()
{
    if (dragging)
        dragEndFrame = Time::frameCount;
    pressing = dragging = false;
    springing = restrictWithinPanel;
}

void UIScrollView::Spring()
{
    Vector3 offset = ConstrainOffset();
    if (!restrictWithinPanel || offset.SqrMagnitude() < 1e-6f) {
        springing = false;
        return;
    }
    // Exponential decay keeps the pace independent of the frame rate. At strength 13 and 0.02 s
    // the share is 1 - e^-0.26, about 0.23, so a gap of 100 closes by 23.
    Vector3 step = offset * (1 - std::exp(-springStrength * Time::deltaTime));
    // Decay alone only creeps closer, so the last half unit is taken in one step.
    if ((offset - step).Magnitude() < 0.5f) {
        step = offset;
        springing = false;
    }
    GameObject& o = *gameObject();
    // The step is in panel space but Scroll takes a world distance; the difference of two
    // transformed points drops the position.
    Scroll(o.TransformPoint(step) - o.TransformPoint({}));
}

} // namespace rd
