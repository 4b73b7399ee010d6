#include "core/Object.h"

namespace rd {

Object::Object()
{
    if (!freeSlots.empty()) {
        slot = freeSlots.back();
        freeSlots.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(slots.size());
        slots.emplace_back();
    }
    slots[slot].object = this;
    generation = slots[slot].generation;
}

Object::~Object()
{
    SlotEntry& entry = slots[slot];
    entry.object = nullptr;
    ++entry.generation;
    freeSlots.push_back(slot);
}

void Object::RestartSlotOrder()
{
    // The lowest free slot goes on top; slots freed from now on still come back first, exactly as a
    // fresh table would reuse them before growing.
    freeSlots.clear();
    for (std::uint32_t k = static_cast<std::uint32_t>(slots.size()); k-- > 0;)
        if (!slots[k].object)
            freeSlots.push_back(k);
}

} // namespace rd
