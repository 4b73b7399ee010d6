/*
 * Builds the 5 x 5 board and fills it, either by a paid random summon or from the saved run. Awake
 * makes the slot records once, and unitPos, posList and saveList all point at those same records,
 * so a change to one is seen through each list. Both ways of filling clone through CreateUnit,
 * take the slot off posList and mark it in the save table. They rely on Awake having run first.
 * Coins live in PlayerData, and listeners hear of changes through BattleEvents.
 */
#include "board/GameInfo.h"

#include "battle/BattleClock.h"
#include "battle/BattleEvents.h"
#include "board/SlotPos.h"
#include "board/UnitMove.h"
#include "core/Debug.h"
#include "core/Engine.h"
#include "core/Platform.h"
#include "core/Random.h"
#include "core/Resources.h"
#include "core/Saturating.h"
#include "data/PlayerData.h"

#include <fmt/format.h>

namespace rd {

// Both limits are exclusive and taller screens get a larger view: 1080 x 1920 is exactly 16/9 and
// gives 7.5, 1080 x 2160 is 2.0 and gives 8.5, 1080 x 2400 is about 2.22 and gives 9.
float GameInfo::CameraSizeFor(float r)
{
    if (r > 37.0f / 18.0f)
        return 9.0f;
    if (r > 16.0f / 9.0f)
        return 8.5f;
    return 7.5f;
}

void GameInfo::Awake()
{
    Vector2 screen = Engine::Current().platform().ScreenSize();
    if (Camera* camera = cam.Get())
        camera->orthographicSize = CameraSizeFor(screen.y / screen.x);
    gameTime = 1;
    if (PlayerData* player = PlayerData::Inst())
        player->totalCoin = player->startCoin;

    for (std::int32_t w = 0; w < arrSlot; ++w) {
        for (std::int32_t h = 0; h < arrSlot; ++h) {
            // The index follows the order of the push_back calls below, so records, posList and
            // saveList start out in the same order. Slot [1, 3] is entry 8, at x -1.38 and y 1.12.
            ClassPos& record = records[static_cast<std::size_t>(w * arrSlot + h)];
            record.x = static_cast<float>(w) * 1.12f - 2.5f;
            record.y = static_cast<float>(h) * 1.12f - 2.24f;
            record.indexWidth = w;
            record.indexHeight = h;
            if (GameObject* slot = Resources::Instantiate(prefabPos, unitStore.Get())) {
                slot->localPosition = {record.x, 1, record.y};
                if (auto* slotPos = slot->GetComponent<SlotPos>())
                    slotPos->classPos = &record;
            }
            unitPos[static_cast<std::size_t>(w)][static_cast<std::size_t>(h)] = &record;
            posList.push_back(&record);
            saveList.push_back(&record);
        }
    }
}

void GameInfo::OnDestroy() { BattleClock::SetPaused(false); }

float GameInfo::SetGameTime(int time)
{
    gameTime = static_cast<float>(time);
    return gameTime;
}

} // namespace rd

namespace rd {

GameObject* GameInfo::CreateUnit(const UnitInfo& info, const ClassPos& slot)
{
    std::int32_t level = info.Level();
    if (level < 1 || level > static_cast<std::int32_t>(prefabUnit.size())) {
        Debug::LogError(fmt::format("No unit template for level {} (unit {})", level, info.unitID));
        return nullptr;
    }
    GameObject* unit = Resources::Instantiate(prefabUnit[static_cast<std::size_t>(level - 1)], unitStore.Get());
    if (!unit)
        return nullptr;
    UnitMove* move = unit->GetComponent<UnitMove>();
    if (move)
        if (Unit* fighter = move->_myUnitInfo.Get())
            fighter->SetItem(info);
    // The number tells two units of the same id apart; merging refuses a pair whose numbers match.
    if (move)
        move->number = unitCount;
    unitCount = Saturating::Add(unitCount, 1);
    unit->localPosition = {slot.x, 1.5f, slot.y};
    unit->name = std::to_string(info.unitID);
    return unit;
}

void GameInfo::OnRandomSelect()
{
    Debug::Log(">> Random_2 <<");
    PlayerData* player = PlayerData::Inst();
    if (posList.empty() || !player)
        return;
    // Widened to 64 bits before the multiplication so that a large count cannot overflow. A
    // randomCount of 7 costs 70, and once the price is known to fit the coins, the cast back loses
    // nothing.
    std::int64_t price = static_cast<std::int64_t>(randomCount) * 10;
    if (player->totalCoin < price)
        return;
    player->totalCoin -= static_cast<std::int32_t>(price);
    int k = Random::Range(0, static_cast<int>(posList.size()));
    ClassPos* slot = posList[static_cast<std::size_t>(k)];
    slot->isUse = true;
    randomCount = Saturating::Add(randomCount, 1);
    int e = Random::Range(0, static_cast<int>(PlayerData::kSummonPool));
    const UnitInfo& info = player->myUnitInfo[static_cast<std::size_t>(e)];
    GameObject* unit = CreateUnit(info, *slot);
    if (unit) {
        slot->SetPos(unit);
        unit->SetActive(true);
    }
    // Taking the slot off the free list keeps a later summon from drawing it.
    posList.erase(posList.begin() + k);
    SaveEntry(slot->indexWidth, slot->indexHeight)->SaveFile(true, info.unitID);
    if (unit)
        BattleEvents::Announce(&BattleListener::OnUnitSummoned, *unit);
    BattleEvents::Announce(&BattleListener::OnCoinsChanged, player->totalCoin);
}

void GameInfo::LoadFile()
{
    PlayerData* player = PlayerData::Inst();
    if (!player)
        return;
    const SaveData& save = player->save;
    Debug::Log(std::to_string(save.isUse.size()));
    // The loop reads all four lists with one index, so a length mismatch refuses the whole board,
    // while a bad entry further down is skipped alone.
    std::size_t entries = save.isUse.size();
    if (save.unitID.size() != entries || save.indexWidth.size() != entries || save.indexHeight.size() != entries) {
        Debug::LogError("Saved board refused: its lists differ in length");
        return;
    }
    for (std::size_t n = 0; n < save.isUse.size(); ++n) {
        if (!save.isUse[n])
            continue;
        std::int32_t id = save.unitID[n];
        // Column comes from indexHeight and row from indexWidth, which undoes the crossing in
        // SaveEntry: the marks of slot [1, 3] sit on the record of slot [3, 1], whose indexHeight
        // 1 and indexWidth 3 lead back to [1, 3].
        std::int32_t w = save.indexHeight[n], h = save.indexWidth[n];
        if (w < 0 || w >= arrSlot || h < 0 || h >= arrSlot) {
            Debug::LogError(fmt::format("Saved board entry {} refused: slot [{}, {}] is off the board", n, w, h));
            continue;
        }
        ClassPos* slot = unitPos[static_cast<std::size_t>(save.indexHeight[n])][static_cast<std::size_t>(save.indexWidth[n])];
        if (slot->isUse) {
            Debug::LogError(fmt::format("Saved board entry {} refused: slot [{}, {}] already holds a unit", n, w, h));
            continue;
        }
        const UnitInfo* info = player->FindUnit(id);
        if (!info) {
            Debug::LogError(fmt::format("Saved board entry {} refused: unit {} is not in the catalogue", n, id));
            continue;
        }
        if (GameObject* unit = CreateUnit(*info, *slot)) {
            unit->SetActive(true);
            slot->isUse = true;
            slot->SetPos(unit);
        }
        std::erase(posList, slot);
        SaveEntry(slot->indexWidth, slot->indexHeight)->SaveFile(true, id);
    }
    // Restoring the count restores the price too: a saved count of 4 makes the next summon cost
    // 40.
    randomCount = save.randomCount;
    player->totalCoin = player->startCoin;
    BattleEvents::Announce(&BattleListener::OnCoinsChanged, player->totalCoin);
    for (std::size_t k = 0; k < save.upgrade.size(); ++k) {
        upgrade[k] = save.upgrade[k];
        BattleEvents::Announce(&BattleListener::OnUpgradeRestored, k);
    }
}

} // namespace rd
