#pragma once
#include "app/ScreenLookup.h"
#include "battle/MonsterManager.h"
#include "board/GameInfo.h"
#include "core/Component.h"
#include "core/Ref.h"

#include <array>
#include <cstdint>
#include <functional>

namespace rd {

class Button;
class Finger;
class UIGameMenu;

// The built-in player of a battle. It reads the board and the counters like a player looks at the
// screen, and acts only by touches: it switches auto play on by holding NEXT, picks its speed in
// the speed menu, summons, merges equal units (dragged onto each other, or chosen and then used,
// as the placement mode wants), buys upgrades for the classes it fields, and at the end of the run
// taps LOBBY.
class Bot : public Component {
public:
    // The ways it can play.
    enum class Skill {
        // A first-time player: summons whenever it can, never merges nor upgrades.
        Novice,
        // Merges every equal pair, and spends on the cheapest of a summon and its classes' upgrades.
        Good,
    };
    // What a battle came to.
    struct Outcome {
        std::int32_t stage = 0;
        std::int32_t score = 0;
        std::int32_t coins = 0;
        // Units on the board.
        int units = 0;
        // The run was lost (the end panel came up).
        bool ended = false;
    };

    // The finger it plays with.
    Finger* finger = nullptr;
    // The game speed it picks in every battle.
    int speed = 1;
    // How well it plays.
    Skill skill = Skill::Good;
    // Called with each stage number the battle clears.
    std::function<void(int)> onStageCleared;

    // The battle now, or the moment the run was lost; zero before any battle.
    Outcome Result() const;
    // The stage loop of the battle in progress, or null.
    MonsterManager* Stages() const { return battle.Get(); }

protected:
    void Update() override;

private:
    void NewBattle(MonsterManager& stages);
    void Play(MonsterManager& stages, UIGameMenu& menu);
    bool PickSpeed();
    bool Merge();
    void Spend();
    bool TapButton(const Ref<Button>& button, int restFrames = 1);
    Outcome Live() const;

    ScreenLookup screens;
    Ref<MonsterManager> battle;
    Ref<GameInfo> board;
    // The battle screen's buttons, found once per battle.
    Ref<Button> btnRandom;
    Ref<Button> btnNext;
    Ref<Button> btnSpeed;
    Ref<Button> btnChoice;
    std::array<Ref<Button>, 6> btnUpgrade{};
    // The speed menu bar is out (the bot opened it and has not chosen yet).
    bool speedBarOut = false;
    // The last stage number seen, to report the cleared ones.
    std::int32_t stageSeen = 0;
    Outcome lost;
};

} // namespace rd
