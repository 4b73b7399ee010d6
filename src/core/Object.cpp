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

} // namespace rd
