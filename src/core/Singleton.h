#pragma once
#include "core/Component.h"
#include "core/Debug.h"
#include "core/Engine.h"
#include "core/EngineState.h"
#include "core/Ref.h"
#include "core/TypeName.h"

namespace rd {

// Base of every manager: Inst() finds the single active instance of T in the loaded scenes and
// caches it. It never creates one; the scenes carry the managers.
template <class T>
class Singleton : public Component {
public:
    // The cached instance, looked up again when it is missing or destroyed; null (and an error
    // line) when no active object carries a T.
    static T* Inst()
    {
        // One look-up in the common case: managers are asked thousands of times a frame.
        if (T* found = EngineState::Current().Local<Ref<T>>().Get())
            return found;
        return Find();
    }

private:
    [[gnu::noinline]] static T* Find()
    {
        T* found = Engine::FindObjectOfType<T>();
        EngineState::Current().Local<Ref<T>>() = found;
        if (!found)
            Debug::LogError("Singleton " + TypeName<T>() + " is needed in the scene.");
        return found;
    }
};

} // namespace rd
