#include "ui/Button.h"

#include "core/BoxCollider.h"
#include "core/Debug.h"
#include "core/GameObject.h"

namespace rd {

BoxCollider* Button::touchArea() const { return GetComponent<BoxCollider>(); }

bool Button::TakesPresses() const
{
    if (!isActiveAndEnabled() || IsDestroying())
        return false;
    BoxCollider* area = touchArea();
    return area && area->Participates();
}

bool Button::Contains(Vector3 uiPoint) const
{
    BoxCollider* area = touchArea();
    if (!area)
        return false;
    Bounds box = area->bounds();
    Vector3 low = box.min(), high = box.max();
    return uiPoint.x >= low.x && uiPoint.x <= high.x && uiPoint.y >= low.y && uiPoint.y <= high.y;
}

void Button::Start()
{
    // Layouts add the collider after the button, so it is checked once the layout is complete.
    if (!touchArea())
        Debug::LogWarning("Button " + gameObject()->name + " has no BoxCollider: it takes no presses");
}

} // namespace rd
