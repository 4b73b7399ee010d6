#pragma once
#include <cstdint>
#include <vector>

namespace rd {

class GameObject;
class Component;

// Base of everything a Ref can point to. Each live object owns a slot of a process-wide table; a
// slot's generation changes when its object dies, so old handles can tell.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // The table slot of this object.
    std::uint32_t Slot() const { return slot; }
    // The generation of the slot while this object holds it.
    std::uint32_t Generation() const { return generation; }

    // The live object holding a slot at a generation, or null. Inline: every Ref goes through it.
    static Object* Resolve(std::uint32_t slot, std::uint32_t generation)
    {
        if (slot >= slots.size())
            return nullptr;
        const SlotEntry& entry = slots[slot];
        return entry.generation == generation ? entry.object : nullptr;
    }

    // Destroys an object (with its children) at the end of the current frame.
    static void Destroy(GameObject* object);
    // Destroys a component at the end of the current frame.
    static void Destroy(Component* component);
    // Keeps a root object (and everything under it) alive across scene loads.
    static void DontDestroyOnLoad(GameObject* object);
    // Hands the free slots out again from the lowest up, as in a process that never held an object;
    // a starting engine calls it, since trigger callbacks (and so a seeded game) follow slot order.
    static void RestartSlotOrder();

private:
    struct SlotEntry {
        Object* object = nullptr;
        std::uint32_t generation = 1;
    };
    // Never shrinks and never resets, so a handle from an earlier engine stays invalid. Constant-
    // initialised, so it outlives every object.
    static inline std::vector<SlotEntry> slots;
    static inline std::vector<std::uint32_t> freeSlots;

    std::uint32_t slot;
    std::uint32_t generation;
};

} // namespace rd
