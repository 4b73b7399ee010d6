#include "battle/NearestSearch.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace rd {

namespace {
// Entries per block of the search; a multiple of its eight lanes.
constexpr std::size_t kBlock = 64;

// Four floats side by side, for the search's packed arithmetic.
typedef float Lanes __attribute__((vector_size(16)));

Lanes LoadLanes(const float* at)
{
    Lanes v;
    std::memcpy(&v, at, sizeof v);
    return v;
}
} // namespace

void NearestSearch::Resize(std::size_t entries)
{
    xs.resize(entries, NAN);
    ys.resize(entries, NAN);
    zs.resize(entries, NAN);
    blockLeast.resize((entries + kBlock - 1) / kBlock);
}

void NearestSearch::Set(std::size_t entry, Vector3 at)
{
    xs[entry] = at.x;
    ys[entry] = at.y;
    zs[entry] = at.z;
}

void NearestSearch::Clear(std::size_t entry) { Set(entry, {NAN, NAN, NAN}); }

std::size_t NearestSearch::Nearest(Vector3 here, float within) const
{
    const float* x = xs.data();
    const float* y = ys.data();
    const float* z = zs.data();
    auto square = [&](std::size_t k) {
        float dx = here.x - x[k], dy = here.y - y[k], dz = here.z - z[k];
        return dx * dx + dy * dy + dz * dz;
    };
    // The least square of entries [begin, end), eight at a time over two sets of four lanes written
    // as vectors, which the compiler turns into packed instructions (a minimum is the same in any
    // order; the empty, not a number, never win).
    auto leastOf = [&](std::size_t begin, std::size_t end) {
        auto squares = [&](std::size_t k) {
            Lanes dx = here.x - LoadLanes(x + k), dy = here.y - LoadLanes(y + k), dz = here.z - LoadLanes(z + k);
            return dx * dx + dy * dy + dz * dz;
        };
        Lanes low = {INFINITY, INFINITY, INFINITY, INFINITY}, high = low;
        std::size_t k = begin;
        for (; k + 8 <= end; k += 8) {
            Lanes q = squares(k), r = squares(k + 4);
            low = q < low ? q : low;
            high = r < high ? r : high;
        }
        low = high < low ? high : low;
        float least = INFINITY;
        for (float q : {low[0], low[1], low[2], low[3]})
            least = q < least ? q : least;
        for (; k < end; ++k) {
            float q = square(k);
            least = q < least ? q : least;
        }
        return least;
    };
    // The pick is the first entry whose distance is the least one: the least square comes first,
    // noted per block, and then the first entry whose square has that root, looked for only from
    // the first block that comes that near.
    std::size_t n = xs.size();
    float* blocks = blockLeast.data();
    float least = INFINITY;
    for (std::size_t b = 0; b * kBlock < n; ++b) {
        blocks[b] = leastOf(b * kBlock, std::min(n, (b + 1) * kBlock));
        least = blocks[b] < least ? blocks[b] : least;
    }
    float d = std::sqrt(least);
    if (!(d < within))
        return kNone;
    float top = least;
    while (std::sqrt(std::nextafter(top, INFINITY)) == d)
        top = std::nextafter(top, INFINITY);
    std::size_t b = 0;
    while (!(blocks[b] <= top))
        ++b;
    for (std::size_t k = b * kBlock; k < n; ++k)
        if (square(k) <= top)
            return k;
    return kNone;
}

} // namespace rd
