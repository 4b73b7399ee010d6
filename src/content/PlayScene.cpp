#include "content/PlayScene.h"

#include "battle/MonsterManager.h"
#include "board/GameInfo.h"
#include "board/UnitController.h"
#include "content/BoardTemplates.h"
#include "content/MonsterTemplates.h"
#include "content/Palette.h"
#include "core/Camera.h"
#include "core/GameObject.h"
#include "core/SceneManager.h"
#include "ui/Sprite.h"

namespace rd {

namespace {
// The path runs around the board, open at the top: forward monsters enter at the top, walk down
// the left side, along the bottom and up the right side.
constexpr Vector3 kStart{-0.8f, 0, 3.4f};
constexpr Vector3 kEnd{0.3f, 0, 3.4f};
constexpr std::array<Vector3, 4> kWaypoints{Vector3{-3.66f, 0, 3.4f}, Vector3{-3.66f, 0, -3.4f},
                                            Vector3{3.14f, 0, -3.4f}, Vector3{3.14f, 0, 3.4f}};
// The board's columns span -2.5..1.98, so its middle is off the origin.
constexpr float kBoardCenterX = -0.26f;

GameObject* Point(const char* name, GameObject* parent, Vector3 at)
{
    GameObject* o = GameObject::Create(name, parent);
    o->localPosition = at;
    return o;
}
} // namespace

void PlayScene::Register() { SceneManager::RegisterScene(name, [] { Build(); }); }

void PlayScene::Build()
{
    GameObject* cameraObject = GameObject::Create("PlayCamera");
    cameraObject->localPosition = {kBoardCenterX, 20, 0};
    // Straight down: screen right is +x, screen up is +z.
    cameraObject->SetLocalEulerAngles({90, 0, 0});
    auto* camera = cameraObject->AddComponent<Camera>();

    GameObject* boardObject = GameObject::Create("GameInfo");
    boardObject->SetActive(false);
    GameObject* unitStore = GameObject::Create("UnitStore", boardObject);
    auto* board = boardObject->AddComponent<GameInfo>();
    board->prefabUnit.assign(BoardTemplates::units.begin(), BoardTemplates::units.end());
    board->unitStore = unitStore;
    board->prefabPos = BoardTemplates::slot;
    board->unitColor = Palette::unitClass;
    board->cam = camera;

    GameObject* stageObject = GameObject::Create("MonsterManager");
    stageObject->SetActive(false);
    auto* stages = stageObject->AddComponent<MonsterManager>();
    stages->startPoint = Point("startPoint", stageObject, kStart);
    stages->endPoint = Point("endPoint", stageObject, kEnd);
    for (std::size_t i = 0; i < kWaypoints.size(); ++i)
        stages->pos[i] = Point(("pos" + std::to_string(i)).c_str(), stageObject, kWaypoints[i]);
    stages->monsterStore = GameObject::Create("monsterStore", stageObject);
    stages->enemyItem = MonsterTemplates::enemy;
    stages->bossItem = MonsterTemplates::boss;

    GameObject* inputObject = GameObject::Create("UnitController");
    inputObject->SetActive(false);
    auto* input = inputObject->AddComponent<UnitController>();
    GameObject* cover = GameObject::Create("coverChoice", inputObject);
    cover->AddComponent<Sprite>()->spriteName = "coverChoice";
    input->coverChoice = cover;

    // The board must be built before the stage loop's first step summons onto it.
    boardObject->SetActive(true);
    stageObject->SetActive(true);
    inputObject->SetActive(true);
}

} // namespace rd
