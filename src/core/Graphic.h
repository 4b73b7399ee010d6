#pragma once
#include "core/Color.h"
#include "core/Component.h"

namespace rd {

// Something drawn with a colour and an alpha: the target of colour tints and alpha tweens.
class Graphic : public Component {
public:
    // Tint colour; its own alpha multiplies with alpha.
    Color color = Color::White();
    // Opacity 0..1.
    float alpha = 1.0f;
    // Colour with alpha applied, for drawing.
    Color FinalColor() const { return {color.r, color.g, color.b, color.a * alpha}; }
};

} // namespace rd
