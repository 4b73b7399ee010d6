#pragma once
#include <cstdint>
#include <vector>

namespace rd {

// Which elements of the frame stand still: those that have looked the same for a while, by an id
// of what each shows (stable from frame to frame) and a hash of its look. An element is still
// after firstWait frames unchanged from its first frame on; once it has changed, only after
// againWait, so that what changes now and then (a muzzle at each shot, a counter) does not go
// in and out of the runs it borders, each time making them be drawn afresh. Two fixed tables,
// this frame's and the last, so a frame allocates nothing; what the tables cannot hold is never
// still.
class StillElements {
public:
    // Room for this many elements a frame (rounded up to a power of two, then doubled for probing).
    explicit StillElements(std::uint32_t firstWait, std::uint32_t againWait, std::size_t elements = 2048);

    // Starts a frame: the last frame's notes become the ones compared with.
    void BeginFrame();
    // Notes an element of this frame and answers whether it stands still. An element missing
    // from a frame, or whose id comes twice in one, starts afresh.
    bool Note(std::uint64_t id, std::uint64_t look);

private:
    struct Entry {
        std::uint64_t id = 0;
        std::uint64_t look = 0;
        // The frame it was noted in (an entry of an older frame is an empty slot), how many
        // frames it had looked so by then, and whether it ever changed.
        std::uint32_t frame = 0;
        std::uint32_t still = 0;
        bool changed = false;
    };

    std::size_t Slot(std::uint64_t id) const;

    std::uint32_t firstWait, againWait;
    std::vector<Entry> last, now;
    std::size_t mask = 0;
    std::size_t noted = 0;
    std::uint32_t frame = 1;
};

} // namespace rd
