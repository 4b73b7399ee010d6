/*
 * Looks texts up in an open-addressed hash table whose entries point into one shared byte store.
 * Hash picks the starting slot, Probe walks on to a match or a free slot, and Find and Keep both
 * act on the slot it gives. Entries are not removed singly or moved, so a slot number holds good
 * until Clear, which Keep and Follow can also trigger.
 */
#include "platform/web/TextTable.h"

#include <algorithm>
#include <bit>
#include <functional>

namespace rd {

namespace {
static_assert(std::has_single_bit(TextTable::kSlots));
// Masking stands in for a modulo only with a power of two: after slot 2047, (2047 + 1) & 2047 is
// 0.
constexpr std::size_t kMask = TextTable::kSlots - 1;
} // namespace

std::uint32_t TextTable::Hash(std::string_view text, float size)
{
    const std::size_t h = std::hash<std::string_view>{}(text) ^ (std::bit_cast<std::uint32_t>(size) * 0x9E3779B1u);
    return static_cast<std::uint32_t>(h ^ (h >> 16));
}

std::size_t TextTable::Probe(std::string_view text, float size, std::uint32_t hash) const
{
    // The table is never more than three quarters full, so a free slot ends every probe.
    for (std::size_t i = hash & kMask;; i = (i + 1) & kMask) {
        const Entry& e = entries[i];
        if (!e.used)
            return i;
        if (e.hash == hash && e.size == size && std::string_view(texts.data() + e.offset, e.length) == text)
            return i;
    }
}

int TextTable::Find(std::string_view text, float size) const
{
    const std::size_t slot = Probe(text, size, Hash(text, size));
    return entries[slot].used ? static_cast<int>(slot) : -1;
}

int TextTable::Keep(std::string_view text, float size, Extent extent)
{
    if (text.size() > kTextBytes)
        return -1;
    // Starting over must come before the probe, as it empties the very slots a probe chooses
    // among.
    if (count >= kEntries || textBytes + text.size() > kTextBytes)
        Clear();
    const std::uint32_t hash = Hash(text, size);
    const std::size_t slot = Probe(text, size, hash);
    Entry& e = entries[slot];
    // A text already kept keeps its first extent; the one passed in is ignored.
    if (!e.used) {
        std::copy(text.begin(), text.end(), texts.begin() + static_cast<std::ptrdiff_t>(textBytes));
        e = {hash, static_cast<std::uint32_t>(textBytes), static_cast<std::uint32_t>(text.size()), size, extent, true};
        textBytes += text.size();
        ++count;
    }
    return static_cast<int>(slot);
}

void TextTable::Follow(std::uint32_t fontGeneration)
{
    if (fontGeneration == generation)
        return;
    generation = fontGeneration;
    Clear();
}

void TextTable::Clear()
{
    if (count == 0)
        return;
    entries.fill(Entry{});
    count = 0;
    textBytes = 0;
}

} // namespace rd
