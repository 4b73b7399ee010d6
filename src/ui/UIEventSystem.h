#pragma once
#include "core/Component.h"
#include "core/Ref.h"
#include "core/Vector2.h"
#include "core/Vector3.h"

namespace rd {

class Button;
class Camera;

// Delivers the pointer to the buttons under the UI root it sits on. Each frame it turns the pointer's
// screen position into a point of the UI plane through uiCamera, finds the topmost button under it
// that takes presses (see Button::depth; inactive screens take nothing; outside a UIPanel's window
// nothing below the panel does) and sends press, release and click; a press that dragged a scroll
// view (UIScrollView::Dragged) is no click. A press a button takes is claimed with
// Input::TakePointer, and so is every later frame of that gesture up to its release, so the world
// below never sees it.
//
// The claim only helps readers that run after it: components update in creation order, and the UI
// root with this component is created at launch, before any play scene, so world objects always
// read the pointer after it. Put it on the UI root before the screens are built.
class UIEventSystem final : public Component {
public:
    // The orthographic UI camera: looks along +z, up = +y, orthographicSize = half the virtual height.
    Ref<Camera> uiCamera;

    // The object of the button clicked last, the focus of input fields; null after a click
    // elsewhere. A press that began on it and slides off keeps it.
    GameObject* selectedObject() const { return selected.Get(); }
    // Moves the focus (null = none).
    void SetSelectedObject(GameObject* object) { selected = object; }
    // The button holding the current press, or null.
    Button* pressedButton() const;
    // Whether a press is holding the object right now: a button on it or below it is held.
    static bool IsPressed(const GameObject& object);
    // A screen point (pixels, top-left origin) on the UI plane (virtual pixels, y up). False without
    // a camera.
    bool ScreenToUIPoint(Vector2 screen, Vector3& uiPoint) const;
    // The topmost button under a screen point that takes presses, or null.
    Button* ButtonAt(Vector2 screen) const;

protected:
    void Update() override;

private:
    Button* TopmostAt(Vector3 uiPoint) const;
    void EndPress(Button* over);

    Ref<Button> pressed;
    Ref<GameObject> selected;
    bool reportedNoCamera = false;
};

} // namespace rd
