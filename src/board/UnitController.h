#pragma once
#include "core/Ref.h"
#include "core/Singleton.h"
#include "core/Vector2.h"
#include "core/Vector3.h"

namespace rd {

class ClassPos;
class GameObject;
class SlotPos;
class UnitMove;

// Turns touches on the board into moves, swaps and merges of units, in drag-and-drop mode
// (dragType 0) or choose-and-use mode (dragType 1). In both, a press that rests on a unit for
// cardDelay seconds shows the unit's card instead, until the press lets go.
class UnitController : public Singleton<UnitController> {
public:
    // The held (mode 0) or selected (mode 1) unit.
    Ref<GameObject> unit;
    Ref<UnitMove> unitMove;
    // Mode 0: where the held unit was picked up (local position) and from which slot.
    Vector3 unitPosTemp;
    ClassPos* tempClassPos = nullptr;
    // Mode 1: the slot of the selecting tap and of the latest tap.
    ClassPos* classPosBefore = nullptr;
    ClassPos* classPosAfter = nullptr;
    // Mode 1: marker over the selected unit.
    Ref<GameObject> coverChoice;

    // Back to idle: the held unit's collider on again, selection and marker cleared.
    void ResetUnitInfo();

    // Seconds (engine time) a press rests on a unit before its card shows.
    static constexpr float cardDelay = 0.5f;
    // How far a resting press may wander, as a share of the screen's shorter side.
    static constexpr float stillReach = 0.02f;

protected:
    void Awake() override;
    void Update() override;

private:
    // What a ray through the pointer hit on the two layers.
    struct Probe {
        GameObject* unitHit = nullptr;
        GameObject* slotObject = nullptr;
        SlotPos* slot = nullptr;
        Vector3 slotPoint;
    };

    // Puts back a held unit and clears any selection, as a mode change requires.
    void DropPick();
    void DragHandling();
    void ChoiceHandling();
    void Drop(ClassPos& s);
    void Select(GameObject& u);
    void TapUnit(GameObject& u);
    void MoveTo(GameObject& m, ClassPos& o, ClassPos& s);
    void Swap(GameObject& m, ClassPos& o, GameObject& t, ClassPos& s);
    void PutBack();
    Probe Cast(bool units) const;
    void ShowCover(bool show);
    // Starts timing a press on a unit that may become a long press.
    void WatchPress(GameObject& u);
    // Times the watched press; true while the card shows, when the press does nothing else.
    bool LongPress();
    bool PointerStill() const;

    // The mode of the last frame: a pick made in one mode means nothing in the other.
    int lastDragType = 0;
    // The unit under a press that has not moved yet, where the press began and how long it rests.
    Ref<GameObject> pressedUnit;
    Vector2 pressedAt;
    float pressedTime = 0;
    bool cardShown = false;
};

} // namespace rd
