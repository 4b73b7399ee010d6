/*
 * Turns pointer input into moves, swaps and merges on the board, either by dragging a unit or by
 * tapping a unit and then its destination. Update first settles a change of mode, then lets
 * LongPress claim the frame, and only then runs the handler of the current mode. Cast finds what
 * is under the pointer; Drop and TapUnit choose the outcome and share Swap and
 * UnitCombination::Merge. ResetUnitInfo ends a pick, while the watched press is kept apart and can
 * outlive it.
 */
#include "board/UnitController.h"

#include "battle/BattleEvents.h"
#include "battle/Unit.h"
#include "board/ClassPos.h"
#include "board/GameInfo.h"
#include "board/SlotPos.h"
#include "board/UnitCombination.h"
#include "board/UnitMove.h"
#include "core/Input.h"
#include "core/Physics.h"
#include "core/RaycastHit.h"
#include "core/Time.h"
#include "data/PlayerSettings.h"

#include <algorithm>
#include <limits>

namespace rd {

namespace {
int UnitId(GameObject& u)
{
    UnitMove* move = u.GetComponent<UnitMove>();
    Unit* fighter = move ? move->_myUnitInfo.Get() : nullptr;
    return fighter && fighter->unitInfo ? fighter->unitInfo->unitID : 0;
}

// Units without a UnitMove give -1, so two of them count as the same unit.
int Number(GameObject& u)
{
    UnitMove* move = u.GetComponent<UnitMove>();
    return move ? move->number : -1;
}

ClassPos& SaveEntryOf(const ClassPos& slot)
{
    return *GameInfo::Inst()->SaveEntry(slot.indexWidth, slot.indexHeight);
}

// Both slots stay occupied in a swap, so only the ids change places and the save_use marks are
// left as they are.
void ExchangeSaveIds(const ClassPos& a, const ClassPos& b)
{
    ClassPos& ea = SaveEntryOf(a);
    ClassPos& eb = SaveEntryOf(b);
    std::swap(ea.save_unitID, eb.save_unitID);
}
} // namespace

void UnitController::Awake()
{
    ShowCover(false);
    lastDragType = PlayerSettings::Current().dragType;
}

void UnitController::ShowCover(bool show)
{
    if (GameObject* cover = coverChoice.Get())
        cover->SetActive(show);
}

// The collider goes back on before unitMove is cleared, since that reference is the way to it.
// pressedUnit is left alone, so a running long press goes on.
void UnitController::ResetUnitInfo()
{
    if (UnitMove* move = unitMove.Get())
        if (BoxCollider* box = move->boxCollider.Get())
            box->SetEnabled(true);
    classPosBefore = nullptr;
    classPosAfter = nullptr;
    unit.Reset();
    unitMove.Reset();
    ShowCover(false);
}

void UnitController::Update()
{
    int dragType = PlayerSettings::Current().dragType;
    if (dragType != lastDragType) {
        // DropPick tests lastDragType, so it has to run while that still holds the old mode.
        DropPick();
        lastDragType = dragType;
    }
    if (LongPress())
        return;
    if (dragType == 0) {
        ShowCover(false);
        DragHandling();
    } else if (dragType == 1) {
        ChoiceHandling();
    }
}

// With units false only slots are looked for. slotObject can be set while slot is null, when the
// object hit has no SlotPos, so callers check both.
UnitController::Probe UnitController::Cast(bool units) const
{
    Probe probe;
    GameInfo* board = GameInfo::Inst();
    Camera* camera = board ? board->cam.Get() : nullptr;
    if (!camera)
        return probe;
    Ray ray = camera->ScreenPointToRay(Input::pointerPosition());
    constexpr float unlimited = std::numeric_limits<float>::infinity();
    RaycastHit hit{};
    if (units && Physics::Raycast(ray, hit, unlimited, "Unit"))
        probe.unitHit = hit.gameObject;
    if (Physics::Raycast(ray, hit, unlimited, "Slot")) {
        probe.slotObject = hit.gameObject;
        probe.slot = hit.gameObject->GetComponent<SlotPos>();
        probe.slotPoint = hit.point;
        // A press on an occupied slot that misses its unit counts as a press on that unit.
        if (units && !probe.unitHit && probe.slot && probe.slot->classPos && probe.slot->classPos->isUse)
            probe.unitHit = probe.slot->classPos->unit.Get();
    }
    return probe;
}

void UnitController::WatchPress(GameObject& u)
{
    pressedUnit = &u;
    pressedAt = Input::pointerPosition();
    pressedTime = 0;
}

bool UnitController::PointerStill() const
{
    GameInfo* board = GameInfo::Inst();
    Camera* camera = board ? board->cam.Get() : nullptr;
    if (!camera)
        return false;
    Vector2 screen = camera->screenSize();
    // The allowance scales with the shorter screen side, and squared lengths are compared to spare
    // a square root.
    float reach = stillReach * std::min(screen.x, screen.y);
    Vector2 d = Input::pointerPosition() - pressedAt;
    return d.x * d.x + d.y * d.y <= reach * reach;
}

bool UnitController::LongPress()
{
    if (cardShown) {
        // The release frame is the card's too: a held unit is not dropped.
        if (!Input::PointerHeld() || !pressedUnit) {
            cardShown = false;
            pressedUnit.Reset();
            BattleEvents::Announce(&BattleListener::OnUnitReleased);
        }
        return true;
    }
    GameObject* u = pressedUnit.Get();
    if (!u)
        return false;
    // Letting go or moving too far ends the watch until the next press. The frame then goes on to
    // the mode's handler, so a release still drops a held unit.
    if (!Input::PointerHeld() || !PointerStill()) {
        pressedUnit.Reset();
        return false;
    }
    pressedTime += Time::deltaTime;
    if (pressedTime < cardDelay)
        return false;
    // Reading a card moves nothing: a held unit goes back, a selection is let go.
    if (lastDragType == 0)
        PutBack();
    ResetUnitInfo();
    cardShown = true;
    BattleEvents::Announce(&BattleListener::OnUnitHeld, *u);
    return true;
}

void UnitController::DragHandling()
{
    GameObject* held = unit.Get();
    if (!held) {
        if (!Input::PointerDown() || Input::PointerTaken())
            return;
        Probe probe = Cast(true);
        // A unit with no slot under it is ignored: its origin would be unknown.
        if (!probe.unitHit || !probe.slot || !probe.slot->classPos)
            return;
        unit = probe.unitHit;
        unitMove = probe.unitHit->GetComponent<UnitMove>();
        unitPosTemp = probe.unitHit->localPosition;
        if (UnitMove* move = unitMove.Get())
            if (BoxCollider* box = move->boxCollider.Get())
                box->SetEnabled(false);
        tempClassPos = probe.slot->classPos;
        WatchPress(*probe.unitHit);
        return;
    }

    Probe probe = Cast(false);
    if (!probe.slotObject) {
        if (Input::PointerUp()) {
            PutBack();
            ResetUnitInfo();
        }
        return;
    }
    // Only x and z follow the pointer. Off the board this is not reached, so the unit waits at its
    // last point over a slot.
    if (Input::PointerHeld())
        held->SetPosition({probe.slotPoint.x, held->position().y, probe.slotPoint.z});
    if (!Input::PointerUp())
        return;
    if (probe.slotObject->tag != "Slot" || !probe.slot || !probe.slot->classPos || !tempClassPos) {
        PutBack();
        ResetUnitInfo();
        return;
    }
    Drop(*probe.slot->classPos);
}

void UnitController::DropPick()
{
    // Only a held unit has left its slot; a selected one still stands on it.
    if (lastDragType == 0)
        PutBack();
    ResetUnitInfo();
}

// Slot records do not change during a drag, so restoring the position is all it takes to cancel
// one.
void UnitController::PutBack()
{
    if (GameObject* held = unit.Get())
        held->localPosition = unitPosTemp;
}

// Needs a held unit and its origin slot, which DragHandling has checked. A free slot takes the
// unit, its own slot recentres it, a unit it can merge with merges, and any other trades places.
void UnitController::Drop(ClassPos& s)
{
    GameObject& m = *unit.Get();
    ClassPos& o = *tempClassPos;
    if (!s.isUse) {
        MoveTo(m, o, s);
        ResetUnitInfo();
        return;
    }
    GameObject* t = s.unit.Get();
    if (!t || Number(*t) == Number(m)) {
        s.SetPos(unit);
        o.SetPos(s.unit);
        s.isUse = true;
        ResetUnitInfo();
        return;
    }
    if (UnitCombination::CanMerge(&m, t)) {
        UnitCombination::Merge(&m, o, t, s);
        ResetUnitInfo();
        return;
    }
    Swap(m, o, *t, s);
    ResetUnitInfo();
}

// s must be free and o occupied: o is pushed to the free list without a check for duplicates.
void UnitController::MoveTo(GameObject& m, ClassPos& o, ClassPos& s)
{
    GameInfo* board = GameInfo::Inst();
    s.SetPos(&m);
    s.isUse = true;
    o.isUse = false;
    std::erase(board->posList, &s);
    board->posList.push_back(&o);
    ClassPos& es = SaveEntryOf(s);
    ClassPos& eo = SaveEntryOf(o);
    // The id is copied before the entry of o is marked free. With o at (true, 20003) and s at
    // (false, 0), s ends as (true, 20003) and o as (false, 20003), so save_use alone tells that o
    // is empty.
    es.SaveFile(true, eo.save_unitID);
    eo.SaveFile(false, es.save_unitID);
}

void UnitController::Swap(GameObject& m, ClassPos& o, GameObject& t, ClassPos& s)
{
    s.SetPos(&m);
    o.SetPos(&t);
    s.isUse = true;
    ExchangeSaveIds(s, o);
}

void UnitController::ChoiceHandling()
{
    if (!Input::PointerDown() || Input::PointerTaken())
        return;
    Probe probe = Cast(true);
    // The slot is noted before the tap is acted on, because TapUnit and MoveTo dereference it: the
    // first tap fills classPosBefore and, with a unit selected, the next fills classPosAfter.
    if (probe.slotObject) {
        if (!probe.slot || !probe.slot->classPos)
            return;
        (unit ? classPosAfter : classPosBefore) = probe.slot->classPos;
    } else if (probe.unitHit) {
        // A unit with no slot under it is ignored.
        return;
    }

    if (probe.unitHit) {
        TapUnit(*probe.unitHit);
        return;
    }
    GameObject* selected = unit.Get();
    if (probe.slotObject && selected) {
        Vector3 at = probe.slotObject->position();
        selected->SetPosition({at.x, 0, at.z});
        MoveTo(*selected, *classPosBefore, *classPosAfter);
        ResetUnitInfo();
    } else if (!probe.slotObject) {
        ResetUnitInfo();
    }
}

void UnitController::Select(GameObject& u)
{
    unit = &u;
    unitMove = u.GetComponent<UnitMove>();
    if (GameObject* cover = coverChoice.Get()) {
        cover->SetPosition(u.position());
        cover->SetActive(true);
    }
}

void UnitController::TapUnit(GameObject& u)
{
    GameObject* selected = unit.Get();
    if (!selected) {
        Select(u);
        WatchPress(u);
        return;
    }
    if (Number(u) == Number(*selected)) {
        ResetUnitInfo();
        WatchPress(u);
        return;
    }
    ClassPos& before = *classPosBefore;
    ClassPos& after = *classPosAfter;
    if (UnitId(u) != UnitId(*selected)) {
        // Swap keeps each unit's height, so this exchange is what carries the heights over; x and
        // z are set again from the slots.
        Vector3 a = selected->localPosition;
        selected->localPosition = u.localPosition;
        u.localPosition = a;
        Swap(*selected, before, u, after);
        ResetUnitInfo();
        return;
    }
    // Unit and slot can come from separate ray casts, so the merge goes by the unit the slot
    // records, not by u. When that one does not match, or the id is above 59999, the tap changes
    // nothing and the selection stays.
    GameObject* t = after.unit.Get();
    if (!t || Number(*t) == Number(*selected) || UnitId(*selected) > 59999 || UnitId(*t) > 59999 ||
        UnitId(*t) != UnitId(*selected))
        return;
    if (!UnitCombination::CanMerge(selected, t)) {
        Swap(*selected, before, *t, after);
        ResetUnitInfo();
        return;
    }
    UnitCombination::Merge(selected, before, t, after);
    ResetUnitInfo();
}

} // namespace rd
