/*
 * Looks the settings up through the current engine on each call instead of holding a global.
 */
#include "data/PlayerSettings.h"

#include "core/EngineState.h"

namespace rd {

PlayerSettings& PlayerSettings::Current() { return EngineState::Current().Local<PlayerSettings>(); }

} // namespace rd
