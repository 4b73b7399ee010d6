#pragma once
#include "BattleLoop.h"
#include "core/Engine.h"
#include "platform/headless/HeadlessPlatform.h"

#include <cstdint>
#include <vector>

namespace rd {

class GameInfo;
class GameObject;
class MonsterManager;

// A battle on the headless engine as a player gets into it from the lobby: the launch's managers,
// the battle screen, then the play scene at a chosen stage. The board comes from a saved run, so
// the game builds it by its own rules: every slot holds a unit of the catalogue's top level, the
// classes in turn, and every class is upgraded to the same level.
class BattleField {
public:
    // Starts the battle at the stage, with the board and the game speed set.
    BattleField(int stage, int upgrade, int speed, std::uint32_t seed = 1);

    // Runs one engine frame and counts the game time it simulated.
    void Frame();
    // Puts every monster of the current stage on the path at once, evenly spaced from its start to
    // its end, set up the way the stage loop spawns them.
    void SpreadMonsters();
    // Keeps a spread field as it is between frames: a monster about to leave the path goes back to
    // its start, a killed one comes back with full hit points, and the stage stays open.
    void Tend();
    // Runs frames in auto mode (pressed again whenever the game switches it off) until the stage
    // begins; false when the run ended or the frame budget was spent first.
    bool RunUntilStage(int stage, long long maxFrames);

    // Objects active in the hierarchy now.
    int LiveObjects() const;
    // Monsters and bosses on the field now, dying ones included.
    int LiveMonsters() const;
    // The skill areas on the field now (splash and summons), as the plain loop sees them.
    void Areas(std::vector<BattleLoop::Area>& out) const;
    // How fast the stage's monsters walk, world units per game second.
    float WalkSpeed() const;
    // Game seconds the frames so far have simulated.
    double gameSeconds() const { return simulated; }
    // Frames run so far.
    long long frames() const { return frameCount; }
    // The stage loop and the board of the battle.
    MonsterManager& stages() const;
    GameInfo& board() const;

private:
    // Puts a monster where it is after walking the given part (0..1) of its path, heading for the
    // next waypoint.
    void PlaceOnPath(GameObject& monster, float along) const;

    HeadlessPlatform platform;
    Engine engine{platform};
    double simulated = 0;
    long long frameCount = 0;
    // Spreads revived monsters over the path without drawing from the game's random source.
    int revived = 0;
};

} // namespace rd
