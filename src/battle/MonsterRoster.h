#pragma once
#include "battle/NearestSearch.h"
#include "core/Vector3.h"

#include <cstddef>
#include <vector>

namespace rd {

class GameObject;

// The live monsters of the stage manager's pool and where they stand, entry by entry in pool
// order. Monsters tell it as they wake, walk and die, so a unit's look needs no walk over the pool.
class MonsterRoster {
public:
    // The monster of pool entry slot is live, standing at a place.
    void Enter(std::size_t slot, GameObject& monster, Vector3 at);
    // The live monster of the entry now stands at a place; an entry that is not live is left alone.
    void Move(std::size_t slot, Vector3 at);
    // The entry is no longer live.
    void Leave(std::size_t slot);
    // The live monster of an entry, or null.
    GameObject* At(std::size_t slot) const { return slot < objects.size() ? objects[slot] : nullptr; }
    // The first live monster, in pool order, at the least distance from here; null when none is
    // nearer than 999999.9.
    GameObject* Nearest(Vector3 here) const;

private:
    // Per entry: its object while it is live, else null.
    std::vector<GameObject*> objects;
    NearestSearch places;
};

} // namespace rd
