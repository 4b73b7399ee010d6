#include "services/Global.h"

#include "core/Engine.h"
#include "core/Platform.h"
#include "core/SettingsStore.h"
#include "services/GameConfig.h"

namespace rd {

void Global::Awake()
{
    // The language stays unstored until the player picks one; the placement mode defaults to 0.
    if (SettingsStore::HasKey("Language"))
        language = SettingsStore::GetInt("Language");
    if (SettingsStore::HasKey("DragType")) {
        dragType = SettingsStore::GetInt("DragType");
    } else {
        dragType = 0;
        SettingsStore::SetInt("DragType", 0);
    }
}

// The score server client comes with the HTTP layer; until then nothing is sent.
void Global::OnClickSend() {}
void Global::ShowReceive() {}

void Global::OpenWebPage() { Engine::Current().platform().OpenURL(GameConfig::Get("storePage")); }

} // namespace rd
