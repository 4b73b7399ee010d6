#pragma once
#include "core/Color.h"

#include <cmath>
#include <cstdint>

namespace rd {

// A channel as the browser keeps it: 8 bits, rounded to the nearest (half up, in double as the
// browser's own rounding would); what lies outside 0..1 is clamped, as the browser clamps it.
inline std::uint32_t ChannelByte(float channel)
{
    const double byte = std::floor(static_cast<double>(channel) * 255.0 + 0.5);
    return byte > 0 ? (byte < 255 ? static_cast<std::uint32_t>(byte) : 255u) : 0u;
}

} // namespace rd
