/*
 * Searches the engine's objects for a named button and projects object positions to the screen.
 */
#include "ui/ButtonFinder.h"

#include "core/Camera.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "ui/Button.h"
#include "ui/UIEventSystem.h"

namespace rd {

Button* ButtonFinder::Find(std::string_view name)
{
    // A namesake without a Button does not end the search.
    for (GameObject* o : Engine::Current().objects())
        if (o && o->activeInHierarchy() && o->name == name)
            if (Button* b = o->GetComponent<Button>())
                return b;
    return nullptr;
}

Vector2 ButtonFinder::ScreenPointOf(const GameObject& object)
{
    // Starts at the object itself; an event system without a camera is passed over.
    for (const GameObject* p = &object; p; p = p->parent())
        if (auto* events = p->GetComponent<UIEventSystem>())
            if (Camera* camera = events->uiCamera.Get())
                return camera->WorldToScreenPoint(object.position());
    return {};
}

} // namespace rd
