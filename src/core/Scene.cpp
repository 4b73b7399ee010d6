/*
 * Moves root objects into and out of a scene, keeping each one's back pointer in step with who
 * owns it.
 */
#include "core/Scene.h"

#include "core/GameObject.h"

#include <algorithm>

namespace rd {

Scene::Scene(std::string name) : sceneName(std::move(name)) {}

Scene::~Scene() = default;

void Scene::AddRoot(std::unique_ptr<GameObject> object)
{
    object->scene = this;
    rootObjects.push_back(std::move(object));
}

std::unique_ptr<GameObject> Scene::TakeRoot(GameObject* object)
{
    auto it = std::find_if(rootObjects.begin(), rootObjects.end(), [&](const auto& p) { return p.get() == object; });
    if (it == rootObjects.end())
        return nullptr;
    // Taken out before the erase, which would otherwise destroy the object.
    std::unique_ptr<GameObject> owned = std::move(*it);
    rootObjects.erase(it);
    owned->scene = nullptr;
    return owned;
}

} // namespace rd
