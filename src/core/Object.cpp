#include "core/Object.h"

#include <vector>

namespace rd {

namespace {
struct SlotEntry {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

// Never shrinks and never resets, so a handle from an earlier engine stays invalid.
std::vector<SlotEntry>& Slots()
{
    static std::vector<SlotEntry> slots;
    return slots;
}

std::vector<std::uint32_t>& FreeSlots()
{
    static std::vector<std::uint32_t> freeSlots;
    return freeSlots;
}
} // namespace

Object::Object()
{
    auto& slots = Slots();
    auto& freeSlots = FreeSlots();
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
    SlotEntry& entry = Slots()[slot];
    entry.object = nullptr;
    ++entry.generation;
    FreeSlots().push_back(slot);
}

Object* Object::Resolve(std::uint32_t slot, std::uint32_t generation)
{
    const auto& slots = Slots();
    if (slot >= slots.size())
        return nullptr;
    const SlotEntry& entry = slots[slot];
    return entry.generation == generation ? entry.object : nullptr;
}

} // namespace rd
