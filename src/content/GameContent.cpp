#include "content/GameContent.h"

#include "content/BoardTemplates.h"
#include "content/GameMenuLayout.h"
#include "content/MonsterTemplates.h"
#include "content/PlayScene.h"
#include "core/Resources.h"

namespace rd {

void GameContent::Register()
{
    Resources::SetRoots({RD_RESOURCE_DIR, RD_GENERATED_RESOURCE_DIR});
    BoardTemplates::Register();
    MonsterTemplates::Register();
    GameMenuLayout::Register();
    PlayScene::Register();
}

} // namespace rd
