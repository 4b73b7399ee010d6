/*
 * Posts a callback as a coroutine on a relay component, which resumes on the next frame and calls
 * it.
 */
#include "services/ServiceRelay.h"

#include "core/Debug.h"
#include "core/Engine.h"
#include "core/EngineState.h"
#include "core/GameObject.h"
#include "core/Ref.h"

namespace rd {

void ServiceRelay::Post(std::function<void()> callback)
{
    if (!Engine::Exists()) {
        Debug::LogError("Service answer dropped: no engine is running");
        return;
    }
    Ref<ServiceRelay>& relay = EngineState::Current().Local<Ref<ServiceRelay>>();
    // The relay is reused between posts; a missing, inactive or disabled one is replaced.
    if (!relay || !relay->isActiveAndEnabled()) {
        GameObject* object = GameObject::Create("ServiceRelay");
        Object::DontDestroyOnLoad(object);
        relay = object->AddComponent<ServiceRelay>();
    }
    relay->StartRoutine(relay->Deliver(std::move(callback)));
}

// Taken by value, so the coroutine keeps the callback across the wait.
Routine ServiceRelay::Deliver(std::function<void()> callback)
{
    co_await NextFrame{};
    if (callback)
        callback();
}

} // namespace rd
