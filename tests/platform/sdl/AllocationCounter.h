#pragma once

namespace rd::test {

// Starts counting this program's C++ allocations (SDL's own C allocations are not ours to count).
void StartCountingAllocations();
// Stops counting and returns the allocations made since the start.
long StopCountingAllocations();

} // namespace rd::test
