#pragma once
#include "core/Vector3.h"

#include <cstddef>
#include <vector>

namespace rd {

// Places by entry, one array per axis, and the first entry nearest to a point. Every unit of a full
// board asks over a thousand monsters each frame, so the search runs over plain floats, lane-wise.
class NearestSearch {
public:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    // Entries from now on; new ones hold no place.
    void Resize(std::size_t entries);
    std::size_t size() const { return xs.size(); }
    void Set(std::size_t entry, Vector3 at);
    // The entry holds no place: it is never the nearest.
    void Clear(std::size_t entry);
    // The first entry at the least distance from here, when that distance is under within; else kNone.
    std::size_t Nearest(Vector3 here, float within) const;

private:
    // An empty entry stands at not a number, which never wins a comparison.
    std::vector<float> xs, ys, zs;
    // Scratch of each search: the least square of every block of entries.
    mutable std::vector<float> blockLeast;
};

} // namespace rd
