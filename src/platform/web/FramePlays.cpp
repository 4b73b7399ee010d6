/*
 * Notes a new name by its hash alone, so no string is copied and names with equal hashes count as
 * one.
 */
#include "platform/web/FramePlays.h"

#include <algorithm>
#include <functional>

namespace rd {

bool FramePlays::First(std::string_view name)
{
    const std::size_t hash = std::hash<std::string_view>{}(name);
    const auto end = hashes.begin() + static_cast<std::ptrdiff_t>(count);
    if (std::find(hashes.begin(), end, hash) != end)
        return false;
    if (count < kRoom)
        hashes[count++] = hash;
    return true;
}

} // namespace rd
