/*
 * Sets up what the rest of the game looks up by name: resource folders, layers, templates, layouts
 * and scenes. It has to run before the first of them is requested.
 */
#include "content/GameContent.h"

#include "content/AchievementLayout.h"
#include "content/BoardTemplates.h"
#include "content/BulletTemplates.h"
#include "content/EffectTemplates.h"
#include "content/GameMenuLayout.h"
#include "content/LoadingLayout.h"
#include "content/LobbyLayout.h"
#include "content/OptionLayout.h"
#include "content/RankLayout.h"
#include "content/MonsterTemplates.h"
#include "content/PlayScene.h"
#include "content/SkillTemplates.h"
#include "content/StartScene.h"
#include "core/Layers.h"
#include "core/Resources.h"

namespace rd {

void GameContent::Register()
{
    // Both folders are set in one call, the packaged one first.
    Resources::SetRoots({RD_RESOURCE_DIR, RD_GENERATED_RESOURCE_DIR});
    // Taps pick units and slots by layer.
    for (const char* layer : {"Slot", "Unit"})
        Layers::Declare(layer);
    // Slots and units look up the layers declared above when they are built, so the declarations
    // must come before the first build.
    BoardTemplates::Register();
    MonsterTemplates::Register();
    BulletTemplates::Register();
    EffectTemplates::Register();
    SkillTemplates::Register();
    GameMenuLayout::Register();
    LoadingLayout::Register();
    LobbyLayout::Register();
    OptionLayout::Register();
    RankLayout::Register();
    AchievementLayout::Register();
    PlayScene::Register();
    StartScene::Register();
}

} // namespace rd
