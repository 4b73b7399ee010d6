/*
 * Sets up a real battle with a known crowd and measures what is on the field. The constructor
 * stores a full-board save, loads the play scene and runs one frame; after that a caller either
 * calls SpreadMonsters once and then alternates Frame and Tend, or hands over to RunUntilStage.
 * Both ways advance the engine through Frame, which keeps the frame and game-time counts. The
 * battle's state sits behind static Inst() accessors, so these methods change the same monsters
 * and counters the game uses. LiveMonsters, WalkSpeed and Areas supply the figures a BattleLoop
 * needs to match the field.
 */
#include "BattleField.h"

#include "battle/Monster.h"
#include "battle/MonsterManager.h"
#include "battle/Splash.h"
#include "battle/Summons.h"
#include "board/GameInfo.h"
#include "content/GameContent.h"
#include "content/Managers.h"
#include "content/PlayScene.h"
#include "core/Debug.h"
#include "core/Format.h"
#include "core/GameObject.h"
#include "core/Random.h"
#include "core/Resources.h"
#include "core/SceneManager.h"
#include "core/SettingsStore.h"
#include "core/SphereCollider.h"
#include "core/Time.h"
#include "data/PlayerData.h"
#include "screens/UIGameMenu.h"
#include "screens/UIGameStart.h"
#include "screens/UIManager.h"

#include <array>
#include <cmath>

namespace rd {

namespace {
// The catalogue's strongest entry of a colour class.
const UnitInfo* Strongest(const PlayerData& player, std::int32_t colourClass)
{
    // On equal levels the earlier entry wins, and a class without entries gives null. The result
    // points into myUnitInfo, so it lasts only while that list is unchanged.
    const UnitInfo* best = nullptr;
    for (const UnitInfo& info : player.myUnitInfo)
        if (info.ColorClass() == colourClass && (!best || info.Level() > best->Level()))
            best = &info;
    return best;
}

// A saved run whose board is full: slot n holds the strongest unit of class n mod 6 + 1.
SaveData FullBoard(const PlayerData& player, int stage, int upgrade)
{
    SaveData save;
    constexpr int side = GameInfo::arrSlot;
    for (int n = 0; n < side * side; ++n) {
        // A class without a unit still adds an unused slot with ID 0, which keeps the parallel
        // lists the same length. With a side of 5, n = 7 is class 2 at width 1, height 2.
        const UnitInfo* info = Strongest(player, n % 6 + 1);
        save.isUse.push_back(info != nullptr);
        save.unitID.push_back(info ? info->unitID : 0);
        save.x.push_back(0);
        save.y.push_back(0);
        save.indexWidth.push_back(n / side);
        save.indexHeight.push_back(n % side);
    }
    save.stage = stage;
    save.upgrade.fill(upgrade);
    return save;
}
} // namespace

BattleField::BattleField(int stage, int upgrade, int speed, std::uint32_t seed)
{
    Debug::SetEcho(false);
    platform.recordSounds = false;
    Random::InitState(seed);
    GameContent::Register();
    Managers::Create();

    PlayerData& player = *PlayerData::Inst();
    player.stageNumber = stage;
    player.startScore = 0;
    player.startCoin = 0;
    player.save = FullBoard(player, stage, upgrade);
    // The stage loop's first step rebuilds the board of a stored run.
    SettingsStore::SetString("SaveFile", player.save.ToJson());

    UIManager::Inst()->LoadUI(UITYPE::UIGameMenu, true);
    // The lobby hides behind a battle, as it does when the lobby starts one.
    if (UIManager::Inst()->isExist<UIGameStart>())
        UIManager::Inst()->GetUI<UIGameStart>()->Show(false);
    SceneManager::LoadScene(PlayScene::name);
    // This frame runs before the speed is set and is counted, so frames() is already 1 on a new
    // field.
    Frame();
    board().SetGameTime(speed);
}

MonsterManager& BattleField::stages() const { return *MonsterManager::Inst(); }
GameInfo& BattleField::board() const { return *GameInfo::Inst(); }

void BattleField::Frame()
{
    engine.Frame();
    ++frameCount;
    // The speed is read after the frame. A step of 1/60 s at speed 3 adds 0.05 game seconds;
    // without a board the frame counts but adds no time.
    if (GameInfo* b = GameInfo::Inst())
        simulated += static_cast<double>(Time::deltaTime) * b->gameTime;
}

void BattleField::PlaceOnPath(GameObject& monster, float along) const
{
    MonsterManager& s = stages();
    Monster* m = monster.GetComponent<Monster>();
    bool reversed = m->isReverse;
    // The walk: from the entry point through the waypoints, in reverse for a reversed monster.
    std::array<Vector3, 5> route{};
    // isReverse must be set before this call, since it picks both the entry point and the waypoint
    // order: 0, 1, 2, 3 or 3, 2, 1, 0.
    route[0] = (reversed ? s.endPoint : s.startPoint)->position();
    for (int k = 0; k < 4; ++k)
        route[static_cast<std::size_t>(k + 1)] = s.pos[static_cast<std::size_t>(reversed ? 3 - k : k)]->position();
    float length = 0;
    for (std::size_t k = 0; k + 1 < route.size(); ++k)
        length += Vector3::Distance(route[k], route[k + 1]);

    // Whole legs are taken off until the rest fits in one; the last leg takes whatever remains.
    // With legs of 2, 6, 6 and 6, along = 0.5 leaves 10, then 8, then 2, which is a third of the
    // way down leg 2.
    float left = along * length;
    std::size_t leg = 0;
    for (; leg + 2 < route.size(); ++leg) {
        float step = Vector3::Distance(route[leg], route[leg + 1]);
        if (left < step)
            break;
        left -= step;
    }
    float step = Vector3::Distance(route[leg], route[leg + 1]);
    m->PlaceAt(Vector3::Lerp(route[leg], route[leg + 1], step > 0 ? std::min(left / step, 1.0f) : 0.0f));
    auto target = static_cast<std::int32_t>(leg);
    // Leg k ends at waypoint k, or at 3 - k in reverse, so leg 2 of a reversed walk heads for
    // waypoint 1.
    m->posCount = reversed ? 3 - target : target;
}

void BattleField::SpreadMonsters()
{
    MonsterManager& s = stages();
    int count = s.stageNumber;
    bool reversed = MonsterManager::IsReversed(s.stageNumber, false);
    for (int k = 0; k < count; ++k) {
        GameObject* monster = Resources::Instantiate(s.enemyItem, s.monsterStore.Get());
        s.monsters.emplace_back(monster);
        Monster* m = monster->GetComponent<Monster>();
        m->hp = m->maxHp = s.monsterHp;
        m->labelHp->SetText(FormatN0(static_cast<double>(s.monsterHp)));
        // Direction comes before placement, which reads it, and activation comes last, when hit
        // points and position are complete.
        m->isReverse = reversed;
        // Short of the very end, so that nobody leaves in the first frame.
        PlaceOnPath(*monster, 0.95f * static_cast<float>(k) / static_cast<float>(count));
        monster->SetActive(true);
    }
    s.monsterCount = s.stageNumber;
    s.numberOfMonsters = s.stageNumber;
}

void BattleField::Tend()
{
    MonsterManager& s = stages();
    for (const auto& entry : s.monsters) {
        GameObject* monster = entry.Get();
        if (!monster)
            continue;
        Monster* m = monster->GetComponent<Monster>();
        if (!monster->activeSelf()) {
            // An inactive monster is reused in place. The first revival lands at 0.95 * 0.618 =
            // 0.587 of the path, the second at 0.95 * 0.236 = 0.224.
            m->hp = m->maxHp;
            // Spread over the path by the golden ratio, so revivals do not bunch up.
            PlaceOnPath(*monster, 0.95f * std::fmod(0.618034f * static_cast<float>(++revived), 1.0f));
            monster->SetActive(true);
            continue;
        }
        // The final waypoint is 0 in reverse and 3 otherwise. A dying monster is left where it is,
        // so its death can play out.
        std::int32_t last = m->isReverse ? 0 : 3;
        GameObject* end = s.pos[static_cast<std::size_t>(last)].Get();
        if (!m->isDie && m->posCount == last && Vector3::Distance(monster->position(), end->position()) < 0.3f)
            PlaceOnPath(*monster, 0);
    }
    s.numberOfMonsters = s.stageNumber;
    s.monsterCount = s.stageNumber;
}

bool BattleField::RunUntilStage(int stage, long long maxFrames)
{
    MonsterManager& s = stages();
    UIGameMenu* menu = UIManager::Inst()->GetUI<UIGameMenu>();
    for (long long f = 0; f < maxFrames; ++f) {
        if (s.stageNumber >= stage)
            return true;
        if (menu && menu->isEnd)
            return false;
        // Set again before every frame, because the game may have changed either flag during the
        // last one.
        s.isNext = false;
        s.isAuto = true;
        Frame();
    }
    // Catches a stage that began in the very last frame of the budget.
    return s.stageNumber >= stage;
}

int BattleField::LiveObjects() const
{
    int live = 0;
    for (const GameObject* o : engine.objects())
        if (o && o->activeInHierarchy())
            ++live;
    return live;
}

int BattleField::LiveMonsters() const
{
    int live = 0;
    MonsterManager& s = stages();
    for (const auto* list : {&s.monsters, &s.bossList})
        for (const auto& entry : *list)
            if (entry && entry->activeInHierarchy())
                ++live;
    return live;
}

void BattleField::Areas(std::vector<BattleLoop::Area>& out) const
{
    // The caller's vector is reused, so its capacity carries over from frame to frame. Entries
    // follow the engine's object order, which matters to BattleLoop::SetAreas, as it compares
    // lists position by position.
    out.clear();
    for (const GameObject* o : engine.objects()) {
        if (!o || !o->activeInHierarchy())
            continue;
        bool splash = o->GetComponent<Splash>() != nullptr;
        bool summons = o->GetComponent<Summons>() != nullptr;
        const auto* area = o->GetComponent<SphereCollider>();
        if ((splash || summons) && area && area->enabled()) {
            Bounds b = area->bounds();
            // The bounds' half width serves as the radius. Summons hurt every frame, a splash
            // once; an object with both components is listed once, as summons.
            out.push_back({b.center.x, b.center.z, b.extents.x, summons});
        }
    }
}

float BattleField::WalkSpeed() const
{
    // The first monster that exists answers for all, even if inactive. With none the speed is 0,
    // and a loop built from it stands still.
    for (const auto& entry : stages().monsters)
        if (const GameObject* o = entry.Get())
            return o->GetComponent<Monster>()->moveSpeed;
    return 0;
}

} // namespace rd
