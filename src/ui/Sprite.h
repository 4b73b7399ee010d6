#pragma once
#include "core/Graphic.h"

#include <string>

namespace rd {

// A drawn shape tinted by its colour; which shape is the content's choice.
class Sprite : public Graphic {
public:
    // Name of the shape the content draws for it.
    std::string spriteName;
};

} // namespace rd
