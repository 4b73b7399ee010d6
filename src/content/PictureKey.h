#pragma once
#include "core/Color.h"

#include <cstdint>
#include <string_view>

namespace rd {

// The key of a picture (Canvas::BeginPicture): a hash of everything its look depends on (the
// kind of picture first, then sizes, colours, texts), never of where it lies.
class PictureKey {
public:
    explicit PictureKey(std::uint32_t kind);

    PictureKey& Add(std::uint32_t value);
    PictureKey& Add(std::uint64_t value);
    PictureKey& Add(float value);
    PictureKey& Add(Color color);
    // The text's bytes and its length, so that two texts side by side never read as one.
    PictureKey& Add(std::string_view text);

    std::uint64_t value() const { return hash; }

private:
    void Mix(std::uint8_t byte);

    std::uint64_t hash;
};

} // namespace rd
