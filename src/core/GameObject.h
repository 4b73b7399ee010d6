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

    // The object's own active flag.
    bool activeSelf() const { return active; }
    // Own flag and every parent's.
    bool activeInHierarchy() const { return activeHierarchy; }
    // Sets the own flag; components hear OnEnable / OnDisable as the hierarchy state changes.
    void SetActive(bool value);
    // True once Destroy was called on it or on a parent.
    bool IsDestroying() const { return destroying; }

    GameObject* parent() const { return parentObject; }
    // The root of this object's hierarchy.
    GameObject* root();
    const std::vector<std::unique_ptr<GameObject>>& children() const { return childObjects; }
    // Child by index.
    GameObject* GetChild(std::size_t index) const { return childObjects[index].get(); }
    std::size_t childCount() const { return childObjects.size(); }
    // Moves under a new parent (null = root of its scene); keeps the world position if asked.
    void SetParent(GameObject* newParent, bool worldPositionStays = false);
    // Direct or deeper child with the name, or null.
    GameObject* FindChild(std::string_view childName) const;

    // Position relative to the parent.
    const Vector3& localPosition() const { return ownPosition; }
    // Sets the position relative to the parent.
    void SetLocalPosition(Vector3 value)
    {
        ownPosition = value;
        Moved();
    }
    // Scale relative to the parent.
    const Vector3& localScale() const { return ownScale; }
    // Sets the scale relative to the parent.
    void SetLocalScale(Vector3 value)
    {
        ownScale = value;
        Moved();
        Scaled();
    }
    // Rotation relative to the parent.
    const Quaternion& localRotation() const { return ownRotation; }
    // Sets the rotation relative to the parent.
    void SetLocalRotation(Quaternion value)
    {
        ownRotation = value;
        Moved();
    }
    // World position through the parents.
    Vector3 position() const
    {
        if (!parentObject)
            return ownPosition;
        if (!StillHolds(positionSeen, &GameObject::movedAt, moveClock))
            KeepPosition();
        return cachedPosition;
    }
    // Moves so that the world position becomes the given one.
    void SetPosition(Vector3 world);
    // World rotation through the parents.
    Quaternion rotation() const;
    // World scale through the parents (rotation ignored).
    Vector3 lossyScale() const
    {
        if (!parentObject)
            return ownScale;
        if (!StillHolds(scaleSeen, &GameObject::scaledAt, scaleClock))
            KeepScale();
        return cachedScale;
    }
    // Euler angles of the local rotation, degrees.
    Vector3 localEulerAngles() const { return ownRotation.EulerAngles(); }
    // Sets the local rotation from Euler angles, degrees.
    void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }
    // A point in this object's space to world space.
    Vector3 TransformPoint(Vector3 local) const;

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
        for (const auto& c : components) {
            // A final type needs no walk of the class tree (look-ups run per contact in a battle).
            if constexpr (std::is_final_v<T>) {
                if (c->exactType == Component::TypeKey<T>())
                    return static_cast<T*>(c.get());
            } else if (auto* t = dynamic_cast<T*>(c.get())) {
                return t;
            }
        }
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
            if (auto* t = dynamic_cast<T*>(c.get()))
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
    void UpdateHierarchyState(bool parentActive);
    void MarkDestroying();
    void RemoveChild(GameObject* child);
    Vector3 InverseTransformPoint(Vector3 world) const;
    // TransformPoint with every level's full rotation, for what its short cut does not cover.
    Vector3 TransformPointByLevel(Vector3 local) const;
    // Stamp a change of the own transform or parent (moves this object and everything below it) and
    // of the own scale or parent (rescales them).
    void Moved() { movedAt = ++moveClock; }
    void Scaled() { scaledAt = ++scaleClock; }
    // Whether a value worked out at the clock reading seen still holds: no object from here up has
    // a later stamp. If so, seen moves up to the clock, so the next ask is one look while nothing
    // changes.
    bool StillHolds(std::uint64_t& seen, std::uint64_t GameObject::*stamp, std::uint64_t clock) const
    {
        if (seen == clock)
            return true;
        for (const GameObject* o = this; o; o = o->parentObject)
            if (o->*stamp > seen)
                return false;
        seen = clock;
        return true;
    }
    // Work the world position or scale out again up the parents and keep it, as of now.
    void KeepPosition() const;
    void KeepScale() const;

    bool active = true;
    bool activeHierarchy = false;
    std::size_t registryIndex = SIZE_MAX;
    bool destroying = false;
    Scene* scene = nullptr;
    GameObject* parentObject = nullptr;
    std::vector<std::unique_ptr<GameObject>> childObjects;
    std::vector<std::unique_ptr<Component>> components;
    // Every hook any of the components ever added has (kept when one goes: it only costs a look).
    std::uint8_t componentHooks = 0;

    // Transform, relative to the parent.
    Vector3 ownPosition;
    Vector3 ownScale = Vector3::One();
    Quaternion ownRotation;
    // Every transform or parent change anywhere takes the next tick of moveClock; scale or parent
    // changes also take one of scaleClock. A new object counts as changed.
    static inline std::uint64_t moveClock = 0;
    static inline std::uint64_t scaleClock = 0;
    std::uint64_t movedAt = ++moveClock;
    std::uint64_t scaledAt = ++scaleClock;
    // World position and scale as last worked out, and the clock readings up to which they are known
    // to hold: a value holds while nothing on the way up has a later stamp. Battle code asks every
    // object's place several times a frame, and most objects did not move since the last ask.
    mutable Vector3 cachedPosition;
    mutable Vector3 cachedScale;
    mutable std::uint64_t positionSeen = 0;
    mutable std::uint64_t scaleSeen = 0;
};

template <class T>
T* Component::GetComponent() const
{
    return owner->GetComponent<T>();
}

} // namespace rd
