#pragma once
#include "core/Color.h"
#include "core/Component.h"

namespace rd {

// A point light, drawn as a soft glow around its object; effects fade it by its intensity.
class Light final : public Component {
public:
    // Brightness; 0 = dark.
    float intensity = 1;
    // Radius of the glow in world units.
    float range = 1;
    // Colour of the glow.
    Color color = Color::White();
};

} // namespace rd
