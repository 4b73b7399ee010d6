#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Texture;

namespace rd {

// Runs of text by text, pixel size and weight: the size each measures and, once drawn, its
// texture. It keeps a bounded number and drops the least recently used first. All its places are
// made with it, so a new run takes the place of the one it drops and allocates nothing (but for a
// text longer than any its place held before).
class TextRuns {
public:
    struct Run {
        std::string text;
        int size = 0;
        int weight = 0;
        int w = 0, h = 0;
        // Whether a texture was rendered (it stays null when rendering failed).
        bool rendered = false;
        SDL_Texture* texture = nullptr;
    };

    explicit TextRuns(std::size_t capacity);
    ~TextRuns();
    TextRuns(const TextRuns&) = delete;
    TextRuns& operator=(const TextRuns&) = delete;

    // The run, made the most recently used; null when it is not kept.
    Run* Find(std::string_view text, int size, int weight);
    // Whether the run is kept, without touching it.
    bool Contains(std::string_view text, int size, int weight) const;
    // Keeps a run that is not kept yet, in the place of the least recently used when all are
    // taken (whose texture is destroyed); measured and rendered by the caller.
    Run& Add(std::string_view text, int size, int weight);
    // Drops every run and destroys their textures.
    void Clear();
    std::size_t size() const { return count; }

private:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    struct Place {
        Run run;
        std::size_t hash = 0;
        // Neighbours in use order, more recent first.
        std::uint32_t newer = kNone, older = kNone;
    };

    static std::size_t Hash(std::string_view text, int size, int weight);
    // The index entry holding the run, or the empty entry where it would go.
    std::size_t Probe(std::string_view text, int size, int weight, std::size_t hash) const;
    void Unlink(std::uint32_t place);
    void MakeNewest(std::uint32_t place);
    void Unindex(std::uint32_t place);
    static void Drop(Run& run);

    std::vector<Place> places;
    // Open addressing with linear probing: places by hash, kNone where empty; twice as many
    // entries as places at least, so probes stay short.
    std::vector<std::uint32_t> index;
    std::size_t mask = 0;
    std::uint32_t newest = kNone, oldest = kNone;
    std::size_t count = 0;
};

} // namespace rd
