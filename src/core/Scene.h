/*
 * Holds a scene's name and its root objects, open to reading by anyone, while only the friend
 * classes can add or take roots.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace rd {

class GameObject;

// A loaded scene: the root objects it owns.
class Scene {
public:
    explicit Scene(std::string sceneName);
    // Defined where GameObject is complete, as unique_ptr needs that to delete.
    ~Scene();

    const std::string& name() const { return sceneName; }
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return rootObjects; }

private:
    friend class GameObject;
    friend class Engine;
    friend class Object;

    void AddRoot(std::unique_ptr<GameObject> object);
    std::unique_ptr<GameObject> TakeRoot(GameObject* object);

    std::string sceneName;
    std::vector<std::unique_ptr<GameObject>> rootObjects;
};

} // namespace rd
