#pragma once
#include "battle/NearestSearch.h"

#include <cstdint>
#include <vector>

namespace rd {

// The battle's bare work as plain arrays, the bound our frame is measured against: monsters walk the
// path, every unit picks its nearest monster by the game's own search and fires on its own clock,
// projectiles fly onto their targets, and a bucket grid finds the projectiles and the skill areas
// that touch a monster. No objects, no callbacks.
class BattleLoop {
public:
    // A skill area on the ground: it hurts a monster inside it every frame, or only the first time.
    struct Area {
        float x, z, radius;
        bool everyFrame;
    };

    // Monsters evenly spread along the path walking at the speed, units on the 5 x 5 board.
    BattleLoop(int monsters, int units, float walkSpeed);

    // The skill areas from now on; a new list is new areas, which have hurt nobody yet.
    void SetAreas(const std::vector<Area>& now);
    // One frame of dt seconds at the game speed.
    void Frame(float dt, float gameTime);
    // Projectiles that hit so far.
    long long hits() const { return hitCount; }
    // Monster-in-area overlaps found so far.
    long long areaOverlaps() const { return overlapCount; }

private:
    void Walk(float step);
    void Aim(float dt, float gameTime);
    void Fly();
    void Bucket();
    void Overlap();
    void OverlapAreas();
    // A cheap random offset in [-0.2, 0.2].
    float Jitter();

    std::vector<float> monsterX, monsterZ, monsterHp;
    std::vector<std::int32_t> waypoint;
    // Where the live monsters stand, for the units' nearest search.
    NearestSearch places;
    std::vector<float> unitX, unitZ, countdown;
    std::vector<float> shotX, shotZ;
    std::vector<std::int32_t> shotTarget;
    // Monsters bucketed by cell: the start of each cell's run in bucketed, counted sort style.
    std::vector<std::int32_t> cellStart, bucketed;
    std::vector<Area> areas;
    // Per area and monster: whether the area has hurt the monster already.
    std::vector<std::uint8_t> areaHurt;
    float walk;
    std::int32_t nextShot = 0;
    std::uint32_t seed = 1;
    long long hitCount = 0;
    long long overlapCount = 0;
};

} // namespace rd
