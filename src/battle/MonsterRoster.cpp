/*
 * Keeps live objects and their positions in step by pool slot, so the index found by the position
 * search also finds the object.
 */
#include "battle/MonsterRoster.h"

namespace rd {

void MonsterRoster::Enter(std::size_t slot, GameObject& monster, Vector3 at)
{
    // Slots skipped by the growth stay null and hold no place.
    if (slot >= objects.size()) {
        objects.resize(slot + 1, nullptr);
        places.Resize(slot + 1);
    }
    objects[slot] = &monster;
    places.Set(slot, at);
}

void MonsterRoster::Move(std::size_t slot, Vector3 at)
{
    if (At(slot))
        places.Set(slot, at);
}

void MonsterRoster::Leave(std::size_t slot)
{
    if (!At(slot))
        return;
    objects[slot] = nullptr;
    places.Clear(slot);
}

GameObject* MonsterRoster::Nearest(Vector3 here) const
{
    std::size_t k = places.Nearest(here, 999999.9f);
    return k == NearestSearch::kNone ? nullptr : objects[k];
}

} // namespace rd
