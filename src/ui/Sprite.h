#pragma once
#include "core/Graphic.h"
#include "core/Vector2.h"

#include <string>

namespace rd {

// A drawn shape tinted by its colour; which shape is the content's choice.
class Sprite final : public Graphic {
public:
    // Name of the shape the content draws for it.
    std::string spriteName;
    // The box it fills, centred on its object: virtual pixels on screens, world units in the scene.
    Vector2 size{1, 1};
};

} // namespace rd
