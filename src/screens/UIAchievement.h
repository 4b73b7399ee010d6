#pragma once
#include "core/GameObject.h"
#include "core/Ref.h"
#include "screens/UIBase.h"
#include "ui/Label.h"
#include "ui/Sprite.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace rd {

// The games service's achievements screen on this device: the ten stage achievements, each lit with
// a check once reached and dim until then, under how many are reached. Its close button and the
// back key put it away.
class UIAchievement : public UIBase {
public:
    // One listed achievement.
    struct Entry {
        int stage = 0;         // Stage that unlocks it: 10, 20, ... 100.
        std::string id;        // Its identifier at the games service.
        bool unlocked = false; // Whether this device has it unlocked.
    };
    // The widgets of one row, made by the layout.
    struct Row {
        Ref<Sprite> face;
        Ref<Label> labelStage;
        Ref<Label> labelState;
        // The check of a reached achievement, the empty ring of one still to reach.
        Ref<GameObject> imgCheck;
        Ref<GameObject> imgOpen;
    };
    static constexpr std::size_t kRows = 10;

    std::array<Row, kRows> rows{};
    // "{0} / 10 REACHED"
    Ref<Label> labelCount;
    // The listed achievements, stage 10 first.
    std::vector<Entry> entries;

    // Shows the screen with a fresh list, in the current language.
    void Open(std::vector<Entry> list);
    // Puts the screen away.
    void OnClickClose();
    // The back key puts the screen away, and does nothing more.
    bool OnEscape() override;

    // A row's face and texts: lit when reached, dim otherwise.
    static constexpr Color reachedFace = Color::FromBytes(0x1E, 0x84, 0x49);
    static constexpr Color openFace = Color::FromBytes(0x2A, 0x31, 0x45);
    static constexpr Color openText = Color::FromBytes(0xA7, 0xAF, 0xC2);

protected:
    void Awake() override;

private:
    void ShowRows();
};

} // namespace rd
