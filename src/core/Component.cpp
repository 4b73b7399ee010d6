#include "core/Component.h"

#include "core/Engine.h"
#include "core/RoutineScheduler.h"

namespace rd {

Component::~Component()
{
    if (routineCount > 0)
        RoutineScheduler::StopAll(*this);
    if (Engine::Exists())
        Engine::Current().Forget(this);
}

void Component::SetEnabled(bool value)
{
    if (isEnabled == value || (value && destroyRequested))
        return;
    isEnabled = value;
    if (Engine::Exists())
        Engine::Current().NoteUpdatable(*this);
    // Switched off while its object is on its way out but has not told it yet: it hears now, since
    // a callback may bring the object back before it would.
    if (!value && live) {
        live = false;
        OnDisable();
        return;
    }
    if (!owner || !owner->activeInHierarchy())
        return;
    if (value && !live) {
        if (!awoken) {
            awoken = true;
            Awake();
        }
        live = true;
        OnEnable();
    }
}

bool Component::isActiveAndEnabled() const { return isEnabled && owner && owner->activeInHierarchy(); }

RoutineHandle Component::StartRoutine(Routine routine) { return RoutineScheduler::Start(*this, {}, std::move(routine)); }

RoutineHandle Component::StartRoutine(std::string_view name, Routine routine)
{
    return RoutineScheduler::Start(*this, name, std::move(routine));
}

void Component::StopRoutine(std::string_view name) { RoutineScheduler::Stop(*this, name); }
void Component::StopRoutine(RoutineHandle handle) { RoutineScheduler::Stop(*this, handle); }
void Component::StopAllRoutines() { RoutineScheduler::StopAll(*this); }

} // namespace rd
