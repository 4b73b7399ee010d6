#pragma once
#include "core/Object.h"

#include <concepts>
#include <cstdint>

namespace rd {

// A weak handle {slot, generation}: tests false once its target has been destroyed, also after the
// slot has been reused by a newer object.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* target)
    {
        if (target) {
            slot = target->Slot();
            generation = target->Generation();
        }
    }
    template <class U>
        requires std::derived_from<U, T>
    Ref(const Ref<U>& other) : Ref(other.Get())
    {
    }

    // The target, or null once it is gone.
    T* Get() const
    {
        return slot == kNoSlot ? nullptr : static_cast<T*>(Object::Resolve(slot, generation));
    }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    bool operator==(const Ref&) const = default;
    // Forgets the target.
    void Reset() { slot = kNoSlot; }

private:
    static constexpr std::uint32_t kNoSlot = UINT32_MAX;
    std::uint32_t slot = kNoSlot;
    std::uint32_t generation = 0;
};

} // namespace rd
