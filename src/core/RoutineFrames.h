#pragma once
#include <cstddef>

namespace rd {

// Memory for the frames of routines. Battle objects start routines all the time (a dying monster's
// shrink, a poisoning), so a finished routine's frame is kept in a list by its size and handed out
// again: after warm-up, starting a routine touches no heap. Main thread only, like the routines.
class RoutineFrames {
public:
    // A block of at least size bytes, aligned for any object.
    static void* Allocate(std::size_t size);
    // Takes back a block that Allocate gave out for the same size.
    static void Free(void* frame, std::size_t size) noexcept;
};

} // namespace rd
