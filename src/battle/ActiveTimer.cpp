#include "battle/ActiveTimer.h"

#include "core/GameObject.h"

namespace rd {

void ActiveTimer::OnEnable() { shown.Start(effectTime); }

// A hidden object forgets its wait; the next activation starts a fresh one.
void ActiveTimer::OnDisable() { shown.Stop(); }

void ActiveTimer::Update()
{
    if (shown.Passed())
        gameObject()->SetActive(false);
}

} // namespace rd
