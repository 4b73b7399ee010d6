#pragma once
#include "board/ClassPos.h"
#include "core/Camera.h"
#include "core/Color.h"
#include "core/Ref.h"
#include "core/Singleton.h"
#include "data/UnitInfo.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace rd {

// The board of the play scene: 5 x 5 slots, the free-slot list, the save table, and the run-wide
// settings the battle reads (game speed, upgrades, attack type, unit templates, class colours).
class GameInfo : public Singleton<GameInfo> {
public:
    // Side of the board and stride of the save table.
    static constexpr std::int32_t arrSlot = 5;

    // Unit templates by level: entry level - 1.
    std::vector<std::string> prefabUnit;
    // Game speed factor; 1 after the set-up, changed only by SetGameTime.
    float gameTime = 3;
    // Parent of every slot and unit.
    Ref<GameObject> unitStore;
    // Slot template (SlotPos, a collider on layer "Slot", tag "Slot").
    std::string prefabPos;
    // Slot records, [column][row].
    std::array<std::array<ClassPos*, arrSlot>, arrSlot> unitPos{};
    // Colour of each class: entry class - 1.
    std::array<Color, 6> unitColor{};
    // Free slots.
    std::vector<ClassPos*> posList;
    // The save table: the records in creation order; entry 5*w + h is slot [w, h].
    std::vector<ClassPos*> saveList;
    std::int32_t unitCount = 0;
    // Summons made in this run; the next costs 10 x randomCount.
    std::int32_t randomCount = 0;
    // Upgrade level of each class: entry class - 1.
    std::array<std::int32_t, 6> upgrade{1, 1, 1, 1, 1, 1};
    // Targeting rule of all units, 0..2.
    std::int32_t attackType = 0;
    Ref<Camera> cam;

    // Sets the game speed and returns it.
    float SetGameTime(int time);
    // Summons a random level-1 unit onto a random free slot, for 10 x randomCount coins.
    void OnRandomSelect();
    // Rebuilds the board of the saved run in PlayerData.save.
    void LoadFile();
    // The save entry of slot [w, h]: save-table entry w + 5 * h (the record of slot [h, w]).
    ClassPos* SaveEntry(std::int32_t w, std::int32_t h) const { return saveList[w + arrSlot * h]; }
    // Orthographic size of the play camera for a screen height / width ratio.
    static float CameraSizeFor(float heightOverWidth);

protected:
    void Awake() override;
    // The battle is over: a pause it was in ends with it, so the lobby's clocks run.
    void OnDestroy() override;

private:
    // Clones the unit of a catalogue entry under the unit store at a slot; null when it cannot.
    GameObject* CreateUnit(const UnitInfo& info, const ClassPos& slot);

    std::array<ClassPos, arrSlot * arrSlot> records{};
};

} // namespace rd
