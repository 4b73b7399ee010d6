#include "core/RoutineFrames.h"

#include <array>
#include <new>

namespace rd {

namespace {
constexpr std::size_t kGrain = 64;
// Frames larger than this are rare and go straight to the heap.
constexpr std::size_t kClasses = 64;

// A kept block links to the next one of its size through its own first bytes.
struct FreeBlock {
    FreeBlock* next;
};

std::array<FreeBlock*, kClasses> kept{};

// The size class of a frame size, or kClasses when it is not kept.
std::size_t ClassOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kGrain; }

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer every frame is its own allocation, so a use after free is still caught.
constexpr bool kKeep = false;
#else
constexpr bool kKeep = true;
#endif
} // namespace

void* RoutineFrames::Allocate(std::size_t size)
{
    std::size_t c = ClassOf(size);
    if (!kKeep || c >= kClasses)
        return ::operator new(size);
    if (FreeBlock* block = kept[c]) {
        kept[c] = block->next;
        return block;
    }
    return ::operator new((c + 1) * kGrain);
}

void RoutineFrames::Free(void* frame, std::size_t size) noexcept
{
    std::size_t c = ClassOf(size);
    if (!kKeep || c >= kClasses) {
        ::operator delete(frame);
        return;
    }
    kept[c] = new (frame) FreeBlock{kept[c]};
}

} // namespace rd
