#pragma once
#include "core/Object.h"
#include "core/Routine.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

namespace rd {

class Collider;
class GameObject;

// Behaviour attached to a scene object. The engine calls the lifecycle in this order: Awake once when
// the object is first active, OnEnable each time it becomes active (and enabled), Start once before
// the first Update, Update every frame, OnDisable each time it becomes inactive, OnDestroy at
// destruction; trigger contacts come from the physics steps.
class Component : public Object {
public:
    ~Component() override;

    // The object carrying this component.
    GameObject* gameObject() const { return owner; }
    // Whether this component takes part in the lifecycle when its object is active.
    bool enabled() const { return isEnabled; }
    // Switches the component on or off (OnEnable / OnDisable when its object is active). A component
    // being destroyed is not switched on again.
    void SetEnabled(bool value);
    // Enabled and on an object active in the hierarchy.
    bool isActiveAndEnabled() const;
    // True once Destroy was called on it or its object.
    bool IsDestroying() const { return destroying; }

    // Starts a routine on this component; it runs up to its first wait at once.
    RoutineHandle StartRoutine(Routine routine);
    // Starts a named routine, so that it can be stopped by name.
    RoutineHandle StartRoutine(std::string_view name, Routine routine);
    // Stops every routine of this component started under the name.
    void StopRoutine(std::string_view name);
    // Stops a routine of this component.
    void StopRoutine(RoutineHandle handle);
    // Stops every routine of this component.
    void StopAllRoutines();

    // Shortcut to the object's GetComponent.
    template <class T>
    T* GetComponent() const;

    // This component as a T, or null. A final T is told by one address, without a walk of the
    // class tree: look-ups run per contact and per drawn object every frame.
    template <class T>
    T* As()
    {
        if constexpr (std::is_final_v<T>)
            return exactType == TypeKey<T>() ? static_cast<T*>(this) : nullptr;
        else
            return dynamic_cast<T*>(this);
    }
    template <class T>
    const T* As() const
    {
        return const_cast<Component*>(this)->As<T>();
    }

protected:
    Component() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider* /*other*/) {}
    virtual void OnTriggerStay(Collider* /*other*/) {}
    virtual void OnTriggerExit(Collider* /*other*/) {}

private:
    friend class GameObject;
    friend class Engine;
    friend class Object;
    friend class Physics;
    friend class RoutineScheduler;

    // The calls a component type overrides, so that the engine skips the ones that would do nothing
    // (a battle has thousands of components and contacts, most of them deaf to most calls).
    enum Hook : std::uint8_t {
        kHookStart = 1,
        kHookUpdate = 2,
        kHookTriggerEnter = 4,
        kHookTriggerStay = 8,
        kHookTriggerExit = 16,
        kAllHooks = 31,
    };
    // One address per type.
    template <class T>
    static const void* TypeKey()
    {
        static constexpr char key = 0;
        return &key;
    }
    // A call counts as overridden unless the type provably inherits ours: naming an override that T
    // declares protected or private fails here, and that counts as overridden too.
    template <class T>
    static constexpr std::uint8_t HooksOf()
    {
        using Plain = void (Component::*)();
        using Contact = void (Component::*)(Collider*);
        std::uint8_t hooks = 0;
        if (!requires { requires std::is_same_v<decltype(&T::Start), Plain>; })
            hooks |= kHookStart;
        if (!requires { requires std::is_same_v<decltype(&T::Update), Plain>; })
            hooks |= kHookUpdate;
        if (!requires { requires std::is_same_v<decltype(&T::OnTriggerEnter), Contact>; })
            hooks |= kHookTriggerEnter;
        if (!requires { requires std::is_same_v<decltype(&T::OnTriggerStay), Contact>; })
            hooks |= kHookTriggerStay;
        if (!requires { requires std::is_same_v<decltype(&T::OnTriggerExit), Contact>; })
            hooks |= kHookTriggerExit;
        return hooks;
    }

    GameObject* owner = nullptr;
    // Stands for the component's own type (see TypeKey), so that a look-up of a final type compares
    // one address instead of type names.
    const void* exactType = nullptr;
    std::uint8_t hooks = kAllHooks;
    bool isEnabled = true;
    bool awoken = false;
    bool started = false;
    // Whether OnEnable ran without a matching OnDisable yet.
    bool live = false;
    bool destroying = false;
    // Destroy was called on this component itself.
    bool destroyRequested = false;
    int routineCount = 0;
    std::size_t registryIndex = SIZE_MAX;
    // Place in the engine's list of components that start or update.
    std::size_t updateIndex = SIZE_MAX;
};

} // namespace rd

// GetComponent needs the whole object type.
#include "core/GameObject.h"
