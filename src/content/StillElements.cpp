#include "content/StillElements.h"

#include <bit>

namespace rd {

namespace {
// An entry never carries frame 0, so fresh tables read empty.
constexpr std::uint32_t kFirstFrame = 1;
} // namespace

StillElements::StillElements(std::uint32_t firstWait, std::uint32_t againWait, std::size_t elements)
    : firstWait(firstWait), againWait(againWait)
{
    std::size_t size = std::bit_ceil(elements < 8 ? std::size_t{8} : elements) * 2;
    last.resize(size);
    now.resize(size);
    mask = size - 1;
}

std::size_t StillElements::Slot(std::uint64_t id) const
{
    std::uint64_t h = id * 0x9e3779b97f4a7c15ull;
    return static_cast<std::size_t>(h ^ (h >> 29)) & mask;
}

void StillElements::BeginFrame()
{
    last.swap(now);
    noted = 0;
    // The table now written last held frame - 1's notes: with frame + 1 they all read empty.
    ++frame;
    if (frame < kFirstFrame + 2) {
        // Wrapped after years of frames: start afresh.
        for (auto* table : {&last, &now})
            for (Entry& e : *table)
                e = Entry{};
        frame = kFirstFrame + 2;
    }
}

bool StillElements::Note(std::uint64_t id, std::uint64_t look)
{
    // Half full at most, so that probes stay short.
    if (noted * 2 >= now.size())
        return false;
    std::uint32_t still = 0;
    bool changed = false;
    for (std::size_t i = Slot(id);; i = (i + 1) & mask) {
        const Entry& e = last[i];
        if (e.frame != frame - 1)
            break;
        if (e.id == id) {
            changed = e.changed || e.look != look;
            if (e.look == look)
                still = e.still + 1;
            break;
        }
    }
    for (std::size_t i = Slot(id);; i = (i + 1) & mask) {
        Entry& e = now[i];
        if (e.frame != frame) {
            e = {id, look, frame, still, changed};
            ++noted;
            return still >= (changed ? againWait : firstWait);
        }
        if (e.id == id) {
            // Two elements under one id: neither is known apart from the other.
            e.still = 0;
            e.look ^= look + 1;
            return false;
        }
    }
}

} // namespace rd
