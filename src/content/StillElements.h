#pragma once
#include <cstdint>
#include <vector>

namespace rd {

// How long each element of the frame has looked the same: by an id of what it shows (stable
// from frame to frame) and a hash of its look. Two fixed tables, this frame's and the last, so a
// frame allocates nothing; what the tables cannot hold is never still.
class StillElements {
public:
    // Room for this many elements a frame (rounded up to a power of two, then doubled for probing).
    explicit StillElements(std::size_t elements = 2048);

    // Starts a frame: the last frame's notes become the ones compared with.
    void BeginFrame();
    // Notes an element of this frame; answers for how many frames before this one it has looked
    // so (0: new, changed, or its id came twice).
    std::uint32_t Note(std::uint64_t id, std::uint64_t look);

private:
    struct Entry {
        std::uint64_t id = 0;
        std::uint64_t look = 0;
        // The frame it was noted in (an entry of an older frame is an empty slot), and how many
        // frames it had looked so by then.
        std::uint32_t frame = 0;
        std::uint32_t still = 0;
    };

    std::size_t Slot(std::uint64_t id) const;

    std::vector<Entry> last, now;
    std::size_t mask = 0;
    std::size_t noted = 0;
    std::uint32_t frame = 1;
};

} // namespace rd
