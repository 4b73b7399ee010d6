/*
 * Remembers the extent of a text under its exact bytes and size, with linear probing over a fixed
 * array. Find gives a pointer into that array, so a Clear, whether direct or through Keep or
 * Follow, resets the extent it points at.
 */
#include "platform/web/TextWidthCache.h"

#include <algorithm>
#include <bit>
#include <functional>

namespace rd {

namespace {
static_assert(std::has_single_bit(TextWidthCache::kSlots));
constexpr std::size_t kMask = TextWidthCache::kSlots - 1;
} // namespace

std::uint32_t TextWidthCache::Hash(std::string_view text, float size)
{
    const std::size_t h = std::hash<std::string_view>{}(text) ^ (std::bit_cast<std::uint32_t>(size) * 0x9E3779B1u);
    // Probe starts from the low 11 bits alone, so the higher bits are folded into them.
    return static_cast<std::uint32_t>(h ^ (h >> 16));
}

std::size_t TextWidthCache::Probe(std::string_view text, float size, std::uint32_t hash) const
{
    // The table is never more than three quarters full, so a free slot ends every probe.
    for (std::size_t i = hash & kMask;; i = (i + 1) & kMask) {
        const Entry& e = entries[i];
        if (!e.used)
            return i;
        // Different texts can share a hash, so the bytes decide; the cheaper comparisons run
        // first.
        if (e.hash == hash && e.size == size && std::string_view(texts.data() + e.offset, e.length) == text)
            return i;
    }
}

const TextWidthCache::Extent* TextWidthCache::Find(std::string_view text, float size) const
{
    const Entry& e = entries[Probe(text, size, Hash(text, size))];
    return e.used ? &e.extent : nullptr;
}

void TextWidthCache::Keep(std::string_view text, float size, Extent extent)
{
    if (text.size() > kTextBytes)
        return;
    // With 32000 bytes stored, a text of 1000 would pass 32768, so the table empties and the text
    // goes in at offset 0.
    if (count >= kEntries || textBytes + text.size() > kTextBytes)
        Clear();
    const std::uint32_t hash = Hash(text, size);
    Entry& e = entries[Probe(text, size, hash)];
    if (e.used)
        return;
    std::copy(text.begin(), text.end(), texts.begin() + static_cast<std::ptrdiff_t>(textBytes));
    e = {hash, static_cast<std::uint32_t>(textBytes), static_cast<std::uint32_t>(text.size()), size, extent, true};
    textBytes += text.size();
    ++count;
}

void TextWidthCache::Follow(std::uint32_t fontGeneration)
{
    if (fontGeneration == generation)
        return;
    generation = fontGeneration;
    Clear();
}

void TextWidthCache::Clear()
{
    // Keep raises count with every entry it fills, so a zero count means there is nothing to wipe.
    if (count == 0)
        return;
    entries.fill(Entry{});
    count = 0;
    textBytes = 0;
}

} // namespace rd
