/*
 * Starts a one-second wait on activation, polls it in Update and drops it when hidden early.
 */
#include "battle/FxDisable.h"

#include "core/GameObject.h"

namespace rd {

void FxDisable::OnEnable() { shown.Start(1.0f); }

void FxDisable::OnDisable() { shown.Stop(); }

void FxDisable::Update()
{
    if (shown.Passed())
        gameObject()->SetActive(false);
}

} // namespace rd
