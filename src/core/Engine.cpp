#include "core/Engine.h"

#include "core/Canvas.h"
#include "core/Debug.h"
#include "core/EngineState.h"
#include "core/GameObject.h"
#include "core/HttpClient.h"
#include "core/Input.h"
#include "core/Physics.h"
#include "core/Platform.h"
#include "core/Resources.h"
#include "core/RoutineScheduler.h"
#include "core/Scene.h"
#include "core/SettingsStore.h"
#include "core/Time.h"

#include <algorithm>
#include <bit>

namespace rd {

namespace {
// Frames a scene load spends before the switch; progress shows 0.3, 0.6, 0.9.
constexpr int kLoadFrames = 3;
} // namespace

Engine::Engine(Platform& platform) : backend(platform), state(std::make_unique<EngineState>(*this))
{
    if (EngineState::running)
        Debug::LogError("A second engine was started while one is running");
    EngineState::running = state.get();
    Object::RestartSlotOrder();
    SettingsStore::Open(platform);
    persistent = std::make_unique<Scene>("DontDestroyOnLoad");
    active = std::make_unique<Scene>("");
    allObjects.reserve(1024);
    components.reserve(1024);
    updaters.reserve(1024);
}

Engine::~Engine()
{
    // The last OnDestroy calls may still create or keep objects: go on until both scenes are empty.
    for (;;) {
        Scene* scene = active->roots().empty() ? persistent.get() : active.get();
        if (scene->roots().empty())
            break;
        DestroyNow(scene->roots().back().get());
    }
    RoutineScheduler::Reset();
    active.reset();
    persistent.reset();
    EngineState::running = nullptr;
}

Engine& Engine::Current() { return EngineState::Current().engine; }
bool Engine::Exists() { return EngineState::running != nullptr; }

void Engine::RunFrames(int count)
{
    for (int i = 0; i < count; ++i)
        Frame();
}

void Engine::FinishRequests() { backend.Http().Drain(quitGrace); }

void Engine::Frame()
{
    EngineState::Clock& clock = state->clock;
    ++clock.frameCount;
    AdvanceSceneLoad();

    inputEvents.clear();
    backend.PollInput(inputEvents);
    Input::Snapshot(inputEvents, backend.TakeTypedText());
    backend.Http().Poll();

    clock.deltaTime = backend.FrameTime();
    clock.time += clock.deltaTime;

    if (!Physics::Held()) {
        physicsClock += clock.deltaTime;
        int steps = 0;
        while (physicsClock >= Time::fixedDeltaTime - 1e-6 && steps < Time::maxStepsPerFrame) {
            physicsClock -= Time::fixedDeltaTime;
            Physics::Step();
            ++steps;
        }
        // A long stall does not queue up steps for later frames.
        if (physicsClock > Time::fixedDeltaTime)
            physicsClock = 0;
    }

    RoutineScheduler::BeginPhase();
    UpdateComponents();
    RoutineScheduler::RunWaits();
    RoutineScheduler::RunEndOfFrame();
    DestroyPending();
    CompactRegistries();

    if (Canvas* canvas = backend.BeginDraw()) {
        if (draw)
            draw(*canvas);
        backend.EndDraw();
    }
}

void Engine::UpdateComponents()
{
    // Components added during this pass start next frame. A word of the bits is read again after each
    // call, which may wake or stop others.
    std::size_t count = updaters.size();
    for (std::size_t w = 0; w * 64 < count; ++w) {
        std::size_t i = 0;
        auto after = [&i] { return ~std::uint64_t{0} << (i % 64) << 1; };
        for (std::uint64_t word = updatable[w]; word; word = updatable[w] & after()) {
            i = w * 64 + static_cast<std::size_t>(std::countr_zero(word));
            if (i >= count)
                break;
            // A set bit is an updater enabled on an active object (see NoteUpdatable).
            Component* c = updaters[i];
            if (!c->started) {
                c->started = true;
                c->Start();
                if (!updaters[i] || !(updatable[w] & (std::uint64_t{1} << (i % 64))))
                    continue;
            }
            c->Update();
        }
    }
}

void Engine::NoteUpdatable(const Component& component)
{
    std::size_t i = component.updateIndex;
    if (i >= updaters.size())
        return;
    std::uint64_t bit = std::uint64_t{1} << (i % 64);
    // A component Destroy was asked of updates on to the end of the frame only while it is awake.
    if (component.isEnabled && component.owner && component.owner->activeInHierarchy() &&
        (component.live || !component.destroyRequested))
        updatable[i / 64] |= bit;
    else
        updatable[i / 64] &= ~bit;
}

void Engine::RegisterObject(GameObject* object)
{
    object->registryIndex = allObjects.size();
    allObjects.push_back(object);
}

void Engine::RegisterComponent(Component* component)
{
    component->registryIndex = components.size();
    components.push_back(component);
    if (component->hooks & (Component::kHookStart | Component::kHookUpdate)) {
        component->updateIndex = updaters.size();
        updaters.push_back(component);
        if (updatable.size() * 64 < updaters.size())
            updatable.push_back(0);
        NoteUpdatable(*component);
    }
}

void Engine::Forget(GameObject* object)
{
    if (object->registryIndex < allObjects.size() && allObjects[object->registryIndex] == object) {
        allObjects[object->registryIndex] = nullptr;
        registriesDirty = true;
    }
    object->registryIndex = SIZE_MAX;
}

void Engine::Forget(Component* component)
{
    if (component->registryIndex < components.size() && components[component->registryIndex] == component) {
        components[component->registryIndex] = nullptr;
        registriesDirty = true;
    }
    component->registryIndex = SIZE_MAX;
    if (component->updateIndex < updaters.size() && updaters[component->updateIndex] == component) {
        updatable[component->updateIndex / 64] &= ~(std::uint64_t{1} << (component->updateIndex % 64));
        updaters[component->updateIndex] = nullptr;
    }
    component->updateIndex = SIZE_MAX;
}

void Engine::CompactRegistries()
{
    if (!registriesDirty)
        return;
    registriesDirty = false;
    std::erase(allObjects, nullptr);
    std::erase(components, nullptr);
    std::erase(updaters, nullptr);
    for (std::size_t i = 0; i < allObjects.size(); ++i)
        allObjects[i]->registryIndex = i;
    for (std::size_t i = 0; i < components.size(); ++i)
        components[i]->registryIndex = i;
    updatable.assign((updaters.size() + 63) / 64, 0);
    for (std::size_t i = 0; i < updaters.size(); ++i) {
        updaters[i]->updateIndex = i;
        NoteUpdatable(*updaters[i]);
    }
}

void Engine::DestroyPending()
{
    // Destroying may queue more (OnDestroy of one object destroying another): that is carried out
    // in this pass too, until both queues are worked off.
    std::size_t c = 0;
    std::size_t o = 0;
    while (c < pendingComponents.size() || o < pendingObjects.size()) {
        for (; c < pendingComponents.size(); ++c)
            if (Component* component = pendingComponents[c].Get())
                DestroyComponentNow(component);
        for (; o < pendingObjects.size() && c == pendingComponents.size(); ++o)
            if (GameObject* object = pendingObjects[o].Get())
                DestroyNow(object);
    }
    pendingComponents.clear();
    pendingObjects.clear();
}

void Engine::DestroyNow(GameObject* object)
{
    object->BeginTeardown();
    // Leave the hierarchy state first so that everything below hears OnDisable.
    object->UpdateHierarchyState(false);
    std::vector<GameObject*> stack{object};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        for (std::size_t i = 0; i < o->components.size(); ++i) {
            Component* c = o->components[i].get();
            c->StopAllRoutines();
            // Past its OnDestroy a component hears no contact (one that ends in a later callback).
            c->hooks = 0;
            if (c->awoken)
                c->OnDestroy();
        }
        for (auto& child : o->childObjects)
            stack.push_back(child.get());
    }
    if (GameObject* parent = object->parentObject)
        parent->RemoveChild(object);
    else if (object->scene)
        object->scene->TakeRoot(object);
}

void Engine::DestroyComponentNow(Component* component)
{
    if (component->live) {
        component->live = false;
        component->OnDisable();
    }
    component->StopAllRoutines();
    component->hooks = 0;
    if (component->awoken)
        component->OnDestroy();
    auto& list = component->owner->components;
    std::erase_if(list, [&](const auto& p) { return p.get() == component; });
}

void Engine::AdvanceSceneLoad()
{
    if (pendingLoad.name.empty())
        return;
    if (pendingLoad.framesLeft > 0) {
        --pendingLoad.framesLeft;
        pendingLoad.operation->SetProgress(0.9f * static_cast<float>(kLoadFrames - pendingLoad.framesLeft) / kLoadFrames);
        return;
    }
    PendingLoad load = std::move(pendingLoad);
    pendingLoad = {};
    SwitchScene(load.name);
    load.operation->Complete();
}

void Engine::SwitchScene(const std::string& name)
{
    auto it = sceneContents.find(name);
    if (it == sceneContents.end()) {
        Debug::LogError("Scene not found: " + name);
        return;
    }
    while (!active->roots().empty())
        DestroyNow(active->roots().back().get());
    active = std::make_unique<Scene>(name);
    SceneManager::Content content = it->second;
    content();
}

// Destroy asked of the object itself stays, wherever it is moved; a mark it has from a parent goes
// when it is moved out (see SetParent).
void Object::Destroy(GameObject* object)
{
    if (!object || object->destroyRequested || !Engine::Exists())
        return;
    object->destroyRequested = true;
    object->RefreshDestroying();
    Engine::Current().pendingObjects.emplace_back(object);
}

void Object::Destroy(Component* component)
{
    if (!component || component->destroyRequested || !Engine::Exists())
        return;
    component->destroyRequested = component->destroying = true;
    Engine& engine = Engine::Current();
    engine.NoteUpdatable(*component);
    engine.pendingComponents.emplace_back(component);
}

void Object::DontDestroyOnLoad(GameObject* object)
{
    if (!object)
        return;
    // Only what was asked for is kept: a child leaves its tree first, where it stands in the world.
    object->SetParent(nullptr, true);
    if (object->parent())
        return;
    GameObject* root = object;
    Engine& engine = Engine::Current();
    if (root->scene == engine.persistent.get())
        return;
    std::unique_ptr<GameObject> owned = root->scene->TakeRoot(root);
    if (owned)
        engine.persistent->AddRoot(std::move(owned));
}

void SceneManager::RegisterScene(std::string name, Content content)
{
    Engine::Current().sceneContents[std::move(name)] = std::move(content);
}

bool SceneManager::HasScene(std::string_view name)
{
    return Engine::Current().sceneContents.contains(std::string(name));
}

void SceneManager::LoadScene(std::string_view name)
{
    // An unknown name is refused by LoadSceneAsync and must not hurry a load that is under way.
    if (LoadSceneAsync(name)->IsDone())
        return;
    Engine::Current().pendingLoad.framesLeft = 0;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name)
{
    Engine& engine = Engine::Current();
    auto operation = std::make_shared<AsyncOperation>();
    if (!HasScene(name)) {
        Debug::LogError("Scene not found: " + std::string(name));
        operation->Complete();
        return operation;
    }
    if (!engine.pendingLoad.name.empty()) {
        Debug::LogWarning("Scene load of " + engine.pendingLoad.name + " replaced by " + std::string(name));
        engine.pendingLoad.operation->Complete();
    }
    engine.pendingLoad = {std::string(name), operation, kLoadFrames};
    return operation;
}

const std::string& SceneManager::ActiveSceneName() { return Engine::Current().active->name(); }

} // namespace rd
