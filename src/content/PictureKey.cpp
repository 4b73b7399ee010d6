/*
 * Folds values into one running 64-bit hash, a byte at a time. Every Add ends in Mix, and the
 * order of the calls matters as much as the values.
 */
#include "content/PictureKey.h"

#include <bit>

namespace rd {

namespace {
// 64-bit FNV-1a.
constexpr std::uint64_t kOffset = 14695981039346656037ull;
constexpr std::uint64_t kPrime = 1099511628211ull;
} // namespace

PictureKey::PictureKey(std::uint32_t kind) : hash(kOffset) { Add(kind); }

void PictureKey::Mix(std::uint8_t byte)
{
    hash ^= byte;
    hash *= kPrime;
}

PictureKey& PictureKey::Add(std::uint32_t value)
{
    // Shifting takes the lowest byte first whatever the machine's byte order: 0x01020304 is mixed
    // as 04, 03, 02, 01.
    for (int shift = 0; shift < 32; shift += 8)
        Mix(static_cast<std::uint8_t>(value >> shift));
    return *this;
}

PictureKey& PictureKey::Add(std::uint64_t value)
{
    return Add(static_cast<std::uint32_t>(value)).Add(static_cast<std::uint32_t>(value >> 32));
}

PictureKey& PictureKey::Add(float value)
{
    // -0 and +0 draw alike.
    return Add(std::bit_cast<std::uint32_t>(value == 0 ? 0.0f : value));
}

PictureKey& PictureKey::Add(Color color) { return Add(color.r).Add(color.g).Add(color.b).Add(color.a); }

PictureKey& PictureKey::Add(std::string_view text)
{
    Add(static_cast<std::uint32_t>(text.size()));
    for (char c : text)
        Mix(static_cast<std::uint8_t>(c));
    return *this;
}

} // namespace rd
