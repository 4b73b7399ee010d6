/*
 * Asks the engine on waking to keep the object across scene loads.
 */
#include "battle/DontDestroy.h"

#include "core/GameObject.h"

namespace rd {

void DontDestroy::Awake() { Object::DontDestroyOnLoad(gameObject()); }

} // namespace rd
