/*
 * Plays a sign on a unit when the upgrade level of its class changes. Start remembers the level
 * found on the board, so a unit that appears after earlier upgrades stays quiet, and Update
 * compares it with the current one.
 */
#include "board/UnitMove.h"

#include "board/GameInfo.h"

namespace rd {

void UnitMove::Start()
{
    boxCollider = gameObject()->GetComponent<BoxCollider>();
    _myUnitInfo = gameObject()->GetComponentInChildren<Unit>(true);
    GameInfo* board = GameInfo::Inst();
    Unit* fighter = _myUnitInfo.Get();
    if (!board || !fighter || !fighter->unitInfo)
        return;
    // Classes count from 1 and upgrade from 0: class 3 reads upgrade[2]. Outside the list, -1
    // keeps Update idle.
    classIndex = fighter->unitInfo->ColorClass() - 1;
    if (classIndex < 0 || classIndex >= static_cast<int>(board->upgrade.size())) {
        classIndex = -1;
        return;
    }
    level = board->upgrade[static_cast<std::size_t>(classIndex)];
}

void UnitMove::Update()
{
    GameInfo* board = GameInfo::Inst();
    if (classIndex < 0 || !board)
        return;
    std::int32_t now = board->upgrade[static_cast<std::size_t>(classIndex)];
    if (now != level) {
        StartRoutine("ShowLevelUp", ShowLevelUp());
        level = now;
    }
}

Routine UnitMove::ShowLevelUp()
{
    Tween* sign = imgLevelUp.Get();
    if (!sign)
        co_return;
    sign->gameObject()->SetActive(true);
    sign->ResetToBeginning();
    sign->PlayForward();
    co_await Seconds{1.0f};
    // The tween may be gone after the wait, so the reference is checked again.
    if (imgLevelUp)
        sign->gameObject()->SetActive(false);
}

} // namespace rd
