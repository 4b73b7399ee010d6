/*
 * Runs a simplified battle over parallel arrays, where one index stands for the same monster, unit
 * or shot in each of its arrays. A frame moves the monsters, lets units fire at the nearest one,
 * puts the shots on their targets, sorts the monsters into grid cells and then tests shots and
 * areas against those cells. Each step reads what the earlier ones wrote, so their order matters.
 * SetAreas is called between frames and keeps the record of who was hurt while the list stays the
 * same.
 */
#include "BattleLoop.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace rd {

namespace {
// The path around the board and the cells of the bucket grid over it.
constexpr std::array<float, 4> kPathX{-3.66f, -3.66f, 3.14f, 3.14f};
// Corner k is (kPathX[k], kPathZ[k]), and leg k runs from it to corner (k + 1) % 4.
constexpr std::array<float, 4> kPathZ{3.4f, -3.4f, -3.4f, 3.4f};
// The grid covers -5 to 5 on both axes. A cell must stay at least as wide as kTouch (0.47), or the
// 3 x 3 search in Overlap would miss contacts.
constexpr float kGridMin = -5, kCell = 1;
constexpr int kSide = 10;
constexpr float kMonsterRadius = 0.32f;
constexpr float kTouch = kMonsterRadius + 0.15f;
// So large that taking 1 off leaves the float unchanged: no monster dies, and the load stays
// constant.
constexpr float kMonsterHp = 1e30f;
constexpr int kShotsPerUnit = 6;

// Positions outside the grid fall into the edge cells: -3.66 gives cell 1, and 7 gives cell 9
// rather than 12.
int CellOf(float v) { return std::clamp(static_cast<int>(std::floor((v - kGridMin) / kCell)), 0, kSide - 1); }
} // namespace

BattleLoop::BattleLoop(int monsters, int units, float walkSpeed) : walk(walkSpeed)
{
    for (int k = 0; k < monsters; ++k) {
        // Evenly along the four legs.
        float along = 4.0f * static_cast<float>(k) / static_cast<float>(monsters);
        // The whole part picks the leg and the fraction the place on it. Monster 30 of 100 has
        // along = 1.2, so it stands a fifth down leg 1 at (-2.3, -3.4), heading for corner 2.
        int leg = static_cast<int>(along);
        float t = along - static_cast<float>(leg);
        int next = (leg + 1) % 4;
        monsterX.push_back(kPathX[leg] + (kPathX[next] - kPathX[leg]) * t);
        monsterZ.push_back(kPathZ[leg] + (kPathZ[next] - kPathZ[leg]) * t);
        monsterHp.push_back(kMonsterHp);
        waypoint.push_back(next);
    }
    for (int u = 0; u < units; ++u) {
        unitX.push_back(static_cast<float>(u / 5) * 1.12f - 2.5f);
        unitZ.push_back(static_cast<float>(u % 5) * 1.12f - 2.24f);
        countdown.push_back(0);
    }
    places.Resize(monsterX.size());
    // Shot slots form a fixed ring, 150 for 25 units, and a target of -1 marks a free one.
    // cellStart has one extra entry so that the last cell has an end too.
    shotX.assign(static_cast<std::size_t>(units * kShotsPerUnit), 0);
    shotZ.assign(shotX.size(), 0);
    shotTarget.assign(shotX.size(), -1);
    cellStart.assign(kSide * kSide + 1, 0);
    bucketed.assign(monsterX.size(), 0);
}

float BattleLoop::Jitter()
{
    // The unsigned product wraps by design. The upper 24 bits are scaled to a width of 0.4 and
    // shifted down by 0.2; the fixed starting seed repeats the same sequence in every run.
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) * (0.4f / 16777216.0f) - 0.2f;
}

void BattleLoop::Frame(float dt, float gameTime)
{
    Walk(dt * gameTime * walk);
    Aim(dt, gameTime);
    Fly();
    Bucket();
    Overlap();
    OverlapAreas();
}

void BattleLoop::SetAreas(const std::vector<Area>& now)
{
    bool same = now.size() == areas.size() &&
                std::equal(now.begin(), now.end(), areas.begin(), [](const Area& a, const Area& b) {
                    return a.x == b.x && a.z == b.z && a.radius == b.radius && a.everyFrame == b.everyFrame;
                });
    // An unchanged list must keep its flags, or one-time areas would hurt again each frame. Any
    // difference, even in order, clears the flags of all areas.
    if (same)
        return;
    areas = now;
    areaHurt.assign(areas.size() * monsterX.size(), 0);
}

void BattleLoop::Walk(float step)
{
    for (std::size_t k = 0; k < monsterX.size(); ++k) {
        auto w = static_cast<std::size_t>(waypoint[k]);
        float dx = kPathX[w] - monsterX[k], dz = kPathZ[w] - monsterZ[k];
        float d = std::sqrt(dx * dx + dz * dz);
        // Steps of up to 0.2 cannot jump over this window, which reaches 0.1 to either side of the
        // corner.
        if (d <= 0.1f) {
            waypoint[k] = (waypoint[k] + 1) % 4;
            w = static_cast<std::size_t>(waypoint[k]);
            dx = kPathX[w] - monsterX[k];
            dz = kPathZ[w] - monsterZ[k];
            d = std::sqrt(dx * dx + dz * dz);
        }
        if (d > 1e-6f) {
            monsterX[k] += dx / d * step;
            monsterZ[k] += dz / d * step;
        }
        // As the game's monsters tell its roster.
        if (monsterHp[k] > 0)
            places.Set(k, {monsterX[k], 0, monsterZ[k]});
        else
            places.Clear(k);
    }
}

void BattleLoop::Aim(float dt, float gameTime)
{
    for (std::size_t u = 0; u < unitX.size(); ++u) {
        std::size_t best = places.Nearest({unitX[u], 0, unitZ[u]}, INFINITY);
        // At dt = 1/60 and speed 3 this takes off about 0.25, so a unit fires about every fourth
        // frame. The search above runs even while it waits.
        countdown[u] -= 5 * dt * gameTime;
        if (best == NearestSearch::kNone || countdown[u] > 0)
            continue;
        countdown[u] = 1;
        auto s = static_cast<std::size_t>(nextShot);
        shotTarget[s] = static_cast<std::int32_t>(best);
        shotX[s] = unitX[u];
        shotZ[s] = unitZ[u];
        // The ring wraps to slot 0 and reuses the oldest slot, whether or not it is free.
        nextShot = (nextShot + 1) % static_cast<std::int32_t>(shotX.size());
    }
}

void BattleLoop::Fly()
{
    for (std::size_t s = 0; s < shotX.size(); ++s) {
        if (shotTarget[s] < 0)
            continue;
        auto t = static_cast<std::size_t>(shotTarget[s]);
        // The offset is at most about 0.28 from the monster's centre, less than kTouch, so a shot
        // meets its target in the frame it is fired.
        shotX[s] = monsterX[t] + Jitter();
        shotZ[s] = monsterZ[t] + Jitter();
    }
}

void BattleLoop::Bucket()
{
    // The monsters by cell, a counting sort.
    std::fill(cellStart.begin(), cellStart.end(), 0);
    // Counts go one entry too far right, so the running sum below turns them into starts. Two
    // monsters in cell 0 and one in cell 1 give 0, 2, 3.
    for (std::size_t k = 0; k < monsterX.size(); ++k)
        ++cellStart[static_cast<std::size_t>(CellOf(monsterX[k]) * kSide + CellOf(monsterZ[k]) + 1)];
    for (std::size_t c = 1; c < cellStart.size(); ++c)
        cellStart[c] += cellStart[c - 1];
    for (std::size_t k = 0; k < monsterX.size(); ++k) {
        auto c = static_cast<std::size_t>(CellOf(monsterX[k]) * kSide + CellOf(monsterZ[k]));
        bucketed[static_cast<std::size_t>(cellStart[c]++)] = static_cast<std::int32_t>(k);
    }
    // Filling moved each start to its cell's end (2, 3, 3 in that example). Shifting right from
    // the back restores 0, 2, 3.
    for (std::size_t c = cellStart.size() - 1; c > 0; --c)
        cellStart[c] = cellStart[c - 1];
    cellStart[0] = 0;
}

void BattleLoop::Overlap()
{
    for (std::size_t s = 0; s < shotX.size(); ++s) {
        if (shotTarget[s] < 0)
            continue;
        int cx = CellOf(shotX[s]), cz = CellOf(shotZ[s]);
        bool hit = false;
        for (int x = std::max(cx - 1, 0); x <= std::min(cx + 1, kSide - 1) && !hit; ++x) {
            for (int z = std::max(cz - 1, 0); z <= std::min(cz + 1, kSide - 1) && !hit; ++z) {
                auto c = static_cast<std::size_t>(x * kSide + z);
                for (std::int32_t i = cellStart[c]; i < cellStart[c + 1]; ++i) {
                    auto k = static_cast<std::size_t>(bucketed[static_cast<std::size_t>(i)]);
                    float dx = monsterX[k] - shotX[s], dz = monsterZ[k] - shotZ[s];
                    if (dx * dx + dz * dz <= kTouch * kTouch) {
                        // A shot hurts only the first monster found touching it, which need not be
                        // its target; hit then ends all three loops.
                        monsterHp[k] -= 1;
                        hit = true;
                        break;
                    }
                }
            }
        }
        if (hit) {
            shotTarget[s] = -1;
            ++hitCount;
        }
    }
}

void BattleLoop::OverlapAreas()
{
    for (std::size_t a = 0; a < areas.size(); ++a) {
        const Area& area = areas[a];
        float reach = area.radius + kMonsterRadius;
        // Each area owns a row of flags, one per monster.
        std::uint8_t* hurt = areaHurt.data() + a * monsterX.size();
        // Only cells under the area's square are visited: at 0 with radius 1 the reach is 1.32, so
        // cells 3 to 6 on each axis. The distance test then drops the corners.
        for (int x = CellOf(area.x - reach); x <= CellOf(area.x + reach); ++x) {
            for (int z = CellOf(area.z - reach); z <= CellOf(area.z + reach); ++z) {
                auto c = static_cast<std::size_t>(x * kSide + z);
                for (std::int32_t i = cellStart[c]; i < cellStart[c + 1]; ++i) {
                    auto k = static_cast<std::size_t>(bucketed[static_cast<std::size_t>(i)]);
                    float dx = monsterX[k] - area.x, dz = monsterZ[k] - area.z;
                    if (dx * dx + dz * dz > reach * reach)
                        continue;
                    // Counted every frame, even when a one-time area has already hurt this
                    // monster.
                    ++overlapCount;
                    if (area.everyFrame || !hurt[k]) {
                        hurt[k] = 1;
                        monsterHp[k] -= 1;
                    }
                }
            }
        }
    }
}

} // namespace rd
