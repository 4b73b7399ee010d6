#pragma once
#include "core/Component.h"
#include "core/PointerEvent.h"
#include "core/Ref.h"
#include "core/SceneManager.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace rd {

class Canvas;
struct EngineState;
class GameObject;
class Platform;
class Scene;

// Owns the scenes, the engine state and runs the frame loop on a backend. One engine runs at a time;
// a new one starts exactly like a fresh process (tests make one for every case).
//
// Frame order: scene switch; 1) input snapshot; 2) fixed physics steps with trigger contacts;
// 3) Start/Update of every active component in creation order; 4) routines waiting for the next
// frame, for seconds or for a condition; 5) routines waiting for the end of the frame; 6) deferred
// destruction; 7) draw.
class Engine {
public:
    explicit Engine(Platform& platform);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The running engine.
    static Engine& Current();
    // Whether an engine is running.
    static bool Exists();
    // The backend of the running engine.
    Platform& platform() const { return backend; }

    // Runs one frame.
    void Frame();
    // Runs frames one after another.
    void RunFrames(int count);
    // On every way out of the process: gives the requests in flight (the lobby's last Send, say)
    // up to quitGrace to reach the server, then abandons the rest. No frame runs meanwhile.
    void FinishRequests();
    static constexpr std::chrono::milliseconds quitGrace{2000};
    // What draws the frame (the content sets it); called between the backend's BeginDraw and EndDraw.
    void SetDrawer(std::function<void(Canvas&)> drawer) { draw = std::move(drawer); }

    // The scene being played, where new objects go.
    Scene& activeScene() { return *active; }
    // The scene of objects that survive scene loads.
    Scene& persistentScene() { return *persistent; }

    // First component of the type on an active object, in creation order, or null.
    template <class T>
    static T* FindObjectOfType()
    {
        for (Component* c : Current().components)
            if (c && c->gameObject()->activeInHierarchy())
                if (auto* t = dynamic_cast<T*>(c))
                    return t;
        return nullptr;
    }
    // Every active object in creation order (null entries are objects destroyed this frame).
    const std::vector<GameObject*>& objects() const { return allObjects; }

private:
    friend class GameObject;
    friend class Component;
    friend class Object;
    friend class SceneManager;

    struct PendingLoad {
        std::string name;
        std::shared_ptr<AsyncOperation> operation;
        int framesLeft = 0;
    };

    void RegisterObject(GameObject* object);
    void RegisterComponent(Component* component);
    void Forget(GameObject* object);
    void Forget(Component* component);
    void AdvanceSceneLoad();
    void SwitchScene(const std::string& name);
    void UpdateComponents();
    void DestroyPending();
    void DestroyNow(GameObject* object);
    void DestroyComponentNow(Component* component);
    void CompactRegistries();
    // Marks whether an updating component may update now: enabled on an object active in the
    // hierarchy, and not asleep when Destroy was asked of it. Called wherever any of these changes.
    void NoteUpdatable(const Component& component);

    Platform& backend;
    std::unique_ptr<EngineState> state;
    std::unique_ptr<Scene> persistent;
    std::unique_ptr<Scene> active;
    std::vector<GameObject*> allObjects;
    std::vector<Component*> components;
    // The components whose type starts or updates, in the same order: the update pass walks only them.
    std::vector<Component*> updaters;
    // One bit per updater, set while it may update, so that the pass never touches the pooled half of
    // the list that sleeps.
    std::vector<std::uint64_t> updatable;
    std::vector<Ref<GameObject>> pendingObjects;
    std::vector<Ref<Component>> pendingComponents;
    std::vector<PointerEvent> inputEvents;
    std::unordered_map<std::string, SceneManager::Content> sceneContents;
    PendingLoad pendingLoad;
    std::function<void(Canvas&)> draw;
    bool registriesDirty = false;
    float physicsClock = 0;
};

} // namespace rd
