#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

// Kept apart from the tests: the compiler would otherwise see new paired with free and warn.
namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
} // namespace

namespace rd::test {
void StartCountingAllocations()
{
    allocations = 0;
    counting = true;
}
long StopCountingAllocations()
{
    counting = false;
    return allocations.load();
}
} // namespace rd::test

void* operator new(std::size_t size)
{
    if (counting.load(std::memory_order_relaxed))
        allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
