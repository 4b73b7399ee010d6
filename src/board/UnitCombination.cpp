/*
 * Decides whether two units merge and carries the merge out. MergeResult finds the next-level
 * catalogue entry, and Merge runs its checks and clones the new unit before it touches the board.
 * After that it releases the damage the old units reserved, fills the target slot, frees the
 * origin slot, updates the save marks and the free list, and announces the result last.
 */
#include "board/UnitCombination.h"

#include "battle/BattleEvents.h"
#include "battle/Unit.h"
#include "board/ClassPos.h"
#include "board/GameInfo.h"
#include "board/UnitMove.h"
#include "core/Debug.h"
#include "core/GameObject.h"
#include "core/Resources.h"
#include "core/Saturating.h"
#include "data/PlayerData.h"

#include <algorithm>
#include <fmt/format.h>
#include <string>

namespace rd {

namespace {
const UnitMove* MoveOf(const GameObject* unit) { return unit ? unit->GetComponent<UnitMove>() : nullptr; }

// A null at any link of the chain gives null, so callers need to test just the result.
const UnitInfo* InfoOf(const UnitMove* move)
{
    const Unit* fighter = move ? move->_myUnitInfo.Get() : nullptr;
    return fighter ? fighter->unitInfo : nullptr;
}

// Damage reserved on a monster by a unit about to vanish must be given back, or it would stay
// reserved for shots that never come.
void Release(GameObject* unit)
{
    if (const UnitMove* move = MoveOf(unit))
        if (Unit* fighter = move->_myUnitInfo.Get())
            fighter->ResetDamage();
}

constexpr std::int32_t kHighestMergingId = 59999;
// Raises the ten-thousands digit and leaves the lower digits alone: 20003 becomes 30003.
constexpr std::int32_t kLevelStep = 10000;
} // namespace

const UnitInfo* UnitCombination::MergeResult(const GameObject* a, const GameObject* b)
{
    const UnitMove* ma = MoveOf(a);
    const UnitMove* mb = MoveOf(b);
    const UnitInfo* ia = InfoOf(ma);
    const UnitInfo* ib = InfoOf(mb);
    // A non-null ia and ib prove that ma and mb are non-null too, so their numbers can be read
    // without a further check.
    if (!ia || !ib || ma->number == mb->number || ia->unitID != ib->unitID || ia->unitID > kHighestMergingId)
        return nullptr;
    PlayerData* player = PlayerData::Inst();
    return player ? player->FindUnit(ia->unitID + kLevelStep) : nullptr;
}

GameObject* UnitCombination::Merge(GameObject* m, ClassPos& o, GameObject* t, ClassPos& s)
{
    GameInfo* board = GameInfo::Inst();
    const UnitInfo* result = MergeResult(m, t);
    if (!board || !result) {
        Debug::LogError("Merge refused: the units do not merge");
        return nullptr;
    }
    // A slot that does not hold its unit would leave the board claiming a unit that is gone.
    if (&o == &s || !o.isUse || !s.isUse || o.unit.Get() != m || s.unit.Get() != t) {
        Debug::LogError(fmt::format("Merge refused: slots [{}, {}] and [{}, {}] do not hold the two units",
                                    o.indexWidth, o.indexHeight, s.indexWidth, s.indexHeight));
        return nullptr;
    }
    std::int32_t level = result->Level();
    if (level < 1 || level > static_cast<std::int32_t>(board->prefabUnit.size()) ||
        !Resources::HasTemplate(board->prefabUnit[static_cast<std::size_t>(level - 1)])) {
        Debug::LogError(fmt::format("Merge refused: no unit template for level {}", level));
        return nullptr;
    }

    // Cloned before anything changes, so a failing template leaves the board as it was; the old
    // units only go at the end of the frame, so the order against their destruction is not seen.
    GameObject* unit =
        Resources::Instantiate(board->prefabUnit[static_cast<std::size_t>(level - 1)], board->unitStore.Get());
    if (!unit)
        return nullptr;

    Release(t);
    Release(m);
    Object::Destroy(t);

    UnitMove* move = unit->GetComponent<UnitMove>();
    if (move) {
        if (Unit* fighter = move->_myUnitInfo.Get()) {
            fighter->unitInfo = result;
            fighter->init();
        }
        move->number = board->unitCount;
    }
    board->unitCount = Saturating::Add(board->unitCount, 1);
    unit->SetPosition({s.x, 1.5f, s.y});
    // SetPos rewrites the local x and z but keeps the height set just above.
    s.SetPos(unit);
    s.isUse = true;
    unit->name = std::to_string(result->unitID);
    unit->SetActive(true);

    ClassPos* saveS = board->SaveEntry(s.indexWidth, s.indexHeight);
    // Raised from the mark already there, so the entry must hold the id of t beforehand; a mark of
    // 20003 becomes 30003.
    saveS->SaveFile(true, saveS->save_unitID + kLevelStep);
    board->SaveEntry(o.indexWidth, o.indexHeight)->SaveFile(false, 0);
    o.isUse = false;
    Object::Destroy(m);

    std::erase(board->posList, &s);
    // A slot listed twice could be drawn by two summons, so o is added only when absent.
    if (std::find(board->posList.begin(), board->posList.end(), &o) == board->posList.end())
        board->posList.push_back(&o);
    BattleEvents::Announce(&BattleListener::OnUnitMerged, *unit);
    BattleEvents::Announce(&BattleListener::OnSound, std::string("comb"), 2.0f);
    return unit;
}

} // namespace rd
