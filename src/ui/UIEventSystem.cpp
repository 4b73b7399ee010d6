#include "ui/UIEventSystem.h"

#include "core/Camera.h"
#include "core/Debug.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Input.h"
#include "core/Platform.h"
#include "ui/Button.h"
#include "ui/UIPanel.h"
#include "ui/UIScrollView.h"

namespace rd {

namespace {
struct Hit {
    Button* button = nullptr;
    int depth = 0;
};

// Depth first, parents before children, in child order: the drawing order. Later wins at equal depth.
void Walk(const GameObject& object, Vector3 point, Hit& best)
{
    if (!object.activeInHierarchy())
        return;
    // What a panel clips away cannot be pressed either.
    if (const auto* panel = object.GetComponent<UIPanel>(); panel && panel->enabled() && !panel->Contains(point))
        return;
    for (const auto& component : object.GetComponents()) {
        auto* button = dynamic_cast<Button*>(component.get());
        if (button && (!best.button || button->depth >= best.depth) && button->TakesPresses() &&
            button->Contains(point))
            best = {button, button->depth};
    }
    for (const auto& child : object.children())
        Walk(*child, point, best);
}
} // namespace

Button* UIEventSystem::pressedButton() const { return pressed.Get(); }

bool UIEventSystem::IsPressed(const GameObject& object)
{
    for (const auto& component : object.GetComponents())
        if (const auto* button = dynamic_cast<const Button*>(component.get()); button && button->isPressed())
            return true;
    for (const auto& child : object.children())
        if (IsPressed(*child))
            return true;
    return false;
}

bool UIEventSystem::ScreenToUIPoint(Vector2 screen, Vector3& uiPoint) const
{
    Camera* camera = uiCamera.Get();
    if (!camera)
        return false;
    // Pointer positions are platform pixels; a camera given its own screen size maps that instead.
    Vector2 platformSize = Engine::Current().platform().ScreenSize();
    Vector2 cameraSize = camera->screenSize();
    if (platformSize.x > 0 && platformSize.y > 0 && !(cameraSize == platformSize))
        screen = {screen.x * cameraSize.x / platformSize.x, screen.y * cameraSize.y / platformSize.y};
    uiPoint = camera->ScreenPointToRay(screen).origin;
    return true;
}

Button* UIEventSystem::ButtonAt(Vector2 screen) const
{
    Vector3 point;
    return ScreenToUIPoint(screen, point) ? TopmostAt(point) : nullptr;
}

Button* UIEventSystem::TopmostAt(Vector3 uiPoint) const
{
    Hit best;
    Walk(*gameObject(), uiPoint, best);
    return best.button;
}

void UIEventSystem::Update()
{
    bool down = Input::PointerDown(), up = Input::PointerUp();
    if (!down && !up) {
        if (pressed && Input::PointerHeld())
            Input::TakePointer();
        return;
    }
    Vector3 point;
    if (!ScreenToUIPoint(Input::pointerPosition(), point)) {
        if (!reportedNoCamera)
            Debug::LogError("UIEventSystem on " + gameObject()->name + " has no uiCamera");
        reportedNoCamera = true;
        return;
    }
    Button* over = TopmostAt(point);
    if (down) {
        // A release lost by the backend must not leave the old press hanging.
        if (pressed)
            EndPress(nullptr);
        if (over) {
            pressed = over;
            over->pressed = true;
            Input::TakePointer();
            if (over->onPress)
                over->onPress();
        }
    }
    if (up) {
        if (pressed) {
            Input::TakePointer();
            // onPress may have changed the screens; only what is under the pointer now counts.
            if (down)
                over = TopmostAt(point);
            EndPress(over);
        } else {
            selected.Reset();
        }
    }
}

void UIEventSystem::EndPress(Button* over)
{
    Ref<Button> target = pressed;
    pressed.Reset();
    Button* button = target.Get();
    if (!button)
        return;
    button->pressed = false;
    // Dragging a list by one of its rows is no click on the row.
    bool click = over == button && !UIScrollView::Dragged(*button);
    if (click)
        selected = button->gameObject();
    else if (selected.Get() != button->gameObject())
        selected.Reset();
    // A button hidden or switched off while held hears nothing more.
    if (!button->TakesPresses())
        return;
    if (button->onRelease)
        button->onRelease();
    if (click && target && target->onClick)
        target->onClick();
}

} // namespace rd
