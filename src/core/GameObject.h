#pragma once
#include "core/Component.h"
#include "core/Object.h"
#include "core/Quaternion.h"
#include "core/Vector3.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace rd {

class Scene;

// A scene object: name, tag, layer, activation, a place in the hierarchy, a transform and
// components. Owned by its scene (a root) or by its parent.
class GameObject final : public Object {
public:
    // Creates an active object in the scene being built or played (under parent if given).
    static GameObject* Create(std::string name = "GameObject", GameObject* parent = nullptr);
    ~GameObject() override;

    std::string name;
    // Tag for the tag search; "Untagged" by default.
    std::string tag = "Untagged";
    // Layer index (see Layers); 0 = "Default".
    int layer = 0;

    // Transform, relative to the parent.
    Vector3 localPosition;
    Vector3 localScale = Vector3::One();
    Quaternion localRotation;

    // The object's own active flag.
    bool activeSelf() const { return active; }
    // Own flag and every parent's.
    bool activeInHierarchy() const { return activeHierarchy; }
    // Sets the own flag; components hear OnEnable / OnDisable as the hierarchy state changes.
    void SetActive(bool value);
    // True once Destroy was called on it or on a parent (and it was not moved out since).
    bool IsDestroying() const { return destroying; }

    GameObject* parent() const { return parentObject; }
    // The root of this object's hierarchy.
    GameObject* root();
    const std::vector<std::unique_ptr<GameObject>>& children() const { return childObjects; }
    // Child by index.
    GameObject* GetChild(std::size_t index) const { return childObjects[index].get(); }
    std::size_t childCount() const { return childObjects.size(); }
    // Moves under a new parent (null = root of its scene); keeps the world position if asked. Moving
    // out of a tree marked for destruction saves the object; moving into one dooms it; a tree the
    // destruction pass is taking down can be moved neither out of nor into.
    void SetParent(GameObject* newParent, bool worldPositionStays = false);
    // Direct or deeper child with the name, or null.
    GameObject* FindChild(std::string_view childName) const;

    // World position through the parents.
    Vector3 position() const;
    // Moves so that the world position becomes the given one.
    void SetPosition(Vector3 world);
    // World rotation through the parents.
    Quaternion rotation() const;
    // World scale through the parents (rotation ignored).
    Vector3 lossyScale() const;
    // Euler angles of the local rotation, degrees.
    Vector3 localEulerAngles() const { return localRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) { localRotation = Quaternion::Euler(degrees); }
    // A point in this object's space to world space.
    Vector3 TransformPoint(Vector3 local) const;
    // TransformPoint(local), with position() into worldPosition, both up the parents at once.
    Vector3 TransformPoint(Vector3 local, Vector3& worldPosition) const;

    // Adds a component; it wakes at once when the object is active in the hierarchy.
    template <class T, class... Args>
    T* AddComponent(Args&&... args)
    {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        raw->exactType = Component::TypeKey<T>();
        raw->hooks = Component::HooksOf<T>();
        componentHooks |= raw->hooks;
        Attach(std::move(owned));
        return raw;
    }
    // First component of the type on this object, or null.
    template <class T>
    T* GetComponent() const
    {
        for (const auto& c : components)
            if (T* t = c->template As<T>())
                return t;
        return nullptr;
    }
    // First component of the type on this object or below it, depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const
    {
        if (!includeInactive && !activeHierarchy)
            return nullptr;
        if (T* t = GetComponent<T>())
            return t;
        for (const auto& child : childObjects)
            if (T* t = child->GetComponentInChildren<T>(includeInactive))
                return t;
        return nullptr;
    }
    // Appends every component of the type on this object and below it, depth first.
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const
    {
        if (!includeInactive && !activeHierarchy)
            return;
        for (const auto& c : components)
            if (T* t = c->template As<T>())
                out.push_back(t);
        for (const auto& child : childObjects)
            child->GetComponentsInChildren(out, includeInactive);
    }
    // The components of this object, in the order they were added.
    const std::vector<std::unique_ptr<Component>>& GetComponents() const { return components; }

    // First active object with the name, in creation order, or null.
    static GameObject* Find(std::string_view name);
    // First active object with the tag (the engine's tag search), or null.
    static GameObject* FindWithTag(std::string_view tag);
    // Every active object with the tag, in creation order.
    static void FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out);

private:
    friend class Engine;
    friend class Scene;
    friend class Object;
    friend class Physics;

    explicit GameObject(std::string name);
    void Attach(std::unique_ptr<Component> component);
    // Brings activeInHierarchy up to date; deep also looks below objects whose own state holds.
    void UpdateHierarchyState(bool parentActive, bool deep = false);
    // Works out the destruction marks of this tree from what Destroy was asked of; true when an
    // object lost its mark.
    bool RefreshDestroying();
    // Marks the tree as taken down by the destruction pass.
    void BeginTeardown();
    // Whether the destruction pass is taking down this object's tree.
    bool InTeardown() const;
    void RemoveChild(GameObject* child);
    Vector3 InverseTransformPoint(Vector3 world) const;
    // TransformPoint with every level's full rotation, for what its short cut does not cover.
    Vector3 TransformPointByLevel(Vector3 local) const;

    bool active = true;
    bool activeHierarchy = false;
    std::size_t registryIndex = SIZE_MAX;
    bool destroying = false;
    // Destroy was called on this object itself.
    bool destroyRequested = false;
    bool tearingDown = false;
    Scene* scene = nullptr;
    GameObject* parentObject = nullptr;
    std::vector<std::unique_ptr<GameObject>> childObjects;
    std::vector<std::unique_ptr<Component>> components;
    // Every hook any of the components ever added has (kept when one goes: it only costs a look).
    std::uint8_t componentHooks = 0;
};

template <class T>
T* Component::GetComponent() const
{
    return owner->GetComponent<T>();
}

} // namespace rd
