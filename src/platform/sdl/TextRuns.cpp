/*
 * Finds runs through a hash index of place numbers, while a doubly linked list through the places
 * keeps their order of use. Find and Add both leave their run at the newest end, so the oldest end
 * is what Add evicts. Places are taken in order until count reaches the capacity; from then on Add
 * unlinks, unindexes and drops the oldest before filling its place again.
 */
#include "platform/sdl/TextRuns.h"

#include <SDL.h>

#include <algorithm>
#include <functional>

namespace rd {

namespace {
// Room for the texts of a battle's labels: scores, coins, prices and damage numbers.
constexpr std::size_t kTextRoom = 32;
} // namespace

TextRuns::TextRuns(std::size_t capacity) : places(std::max<std::size_t>(capacity, 1))
{
    // A power of two lets the mask wrap a probe: 100 places give 256 entries and mask 255. At
    // least half stay kNone, which is what ends a probe for a missing run.
    std::size_t entries = 1;
    while (entries < 2 * places.size())
        entries *= 2;
    index.assign(entries, kNone);
    mask = entries - 1;
    for (Place& place : places)
        place.run.text.reserve(kTextRoom);
}

TextRuns::~TextRuns() { Clear(); }

std::size_t TextRuns::Hash(std::string_view text, int size, int weight)
{
    std::size_t h = std::hash<std::string_view>{}(text);
    return h ^ (static_cast<std::size_t>(size) * 0x9E3779B97F4A7C15ull) ^ static_cast<std::size_t>(weight);
}

std::size_t TextRuns::Probe(std::string_view text, int size, int weight, std::size_t hash) const
{
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        std::uint32_t p = index[at];
        if (p == kNone)
            return at;
        const Place& place = places[p];
        // The stored hash goes first, so texts are compared only when it matches.
        if (place.hash == hash && place.run.size == size && place.run.weight == weight && place.run.text == text)
            return at;
    }
}

TextRuns::Run* TextRuns::Find(std::string_view text, int size, int weight)
{
    std::uint32_t p = index[Probe(text, size, weight, Hash(text, size, weight))];
    if (p == kNone)
        return nullptr;
    if (p != newest) {
        Unlink(p);
        MakeNewest(p);
    }
    return &places[p].run;
}

bool TextRuns::Contains(std::string_view text, int size, int weight) const
{
    return index[Probe(text, size, weight, Hash(text, size, weight))] != kNone;
}

TextRuns::Run& TextRuns::Add(std::string_view text, int size, int weight)
{
    std::uint32_t p;
    if (count < places.size()) {
        p = static_cast<std::uint32_t>(count++);
    } else {
        p = oldest;
        // Unindex starts from the hash still stored in the place, so this comes before the new
        // hash is written.
        Unlink(p);
        Unindex(p);
        Drop(places[p].run);
    }
    Place& place = places[p];
    place.hash = Hash(text, size, weight);
    place.run.text.assign(text);
    place.run.size = size;
    place.run.weight = weight;
    // The run must not be kept already: its entry would be overwritten, and a later Unindex of the
    // older place would search without end.
    index[Probe(text, size, weight, place.hash)] = p;
    MakeNewest(p);
    return place.run;
}

void TextRuns::Clear()
{
    for (std::size_t p = 0; p < count; ++p)
        Drop(places[p].run);
    std::fill(index.begin(), index.end(), kNone);
    newest = oldest = kNone;
    count = 0;
}

void TextRuns::Drop(Run& run)
{
    if (run.texture)
        SDL_DestroyTexture(run.texture);
    run.texture = nullptr;
    run.rendered = false;
    run.w = run.h = 0;
}

void TextRuns::Unlink(std::uint32_t p)
{
    // A missing neighbour means the place is at that end of the list, so the end itself moves.
    Place& place = places[p];
    (place.newer == kNone ? newest : places[place.newer].older) = place.older;
    (place.older == kNone ? oldest : places[place.older].newer) = place.newer;
    place.newer = place.older = kNone;
}

void TextRuns::MakeNewest(std::uint32_t p)
{
    places[p].older = newest;
    places[p].newer = kNone;
    (newest == kNone ? oldest : places[newest].newer) = p;
    newest = p;
}

void TextRuns::Unindex(std::uint32_t p)
{
    std::size_t hole = places[p].hash & mask;
    while (index[hole] != p)
        hole = (hole + 1) & mask;
    // Later entries of the probe run move back into the hole, so that every entry stays
    // reachable from its home without a gap on the way.
    for (std::size_t at = (hole + 1) & mask; index[at] != kNone; at = (at + 1) & mask) {
        std::size_t home = places[index[at]].hash & mask;
        // Whether the entry's home lies in (hole, at], going round the end. With 8 entries, hole 6
        // and at 1, homes 7, 0 and 1 stay, while home 5 moves back.
        bool homeAfterHole = hole <= at ? (hole < home && home <= at) : (hole < home || home <= at);
        if (homeAfterHole)
            continue;
        index[hole] = index[at];
        hole = at;
    }
    index[hole] = kNone;
}

} // namespace rd
