#include "services/Global.h"

#include "core/Engine.h"
#include "core/Platform.h"
#include "services/GameConfig.h"

namespace rd {

void Global::OpenWebPage() { Engine::Current().platform().OpenURL(GameConfig::Get("storePage")); }

} // namespace rd
