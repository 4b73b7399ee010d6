#pragma once

// Counts heap allocations made through operator new between Start and Stop (C allocations, such as
// SDL's own, are not counted). The replacement operators live in their own file so that the
// compiler never sees both sides of a new/delete pair.
namespace bench {
// Starts counting from zero.
void StartCountingAllocations();
// Stops counting and returns the allocations seen since the start.
long long StopCountingAllocations();
} // namespace bench
