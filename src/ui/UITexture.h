#pragma once
#include "core/Graphic.h"
#include "core/Vector2.h"

#include <string>

namespace rd {

// A picture drawn in a box, of which only a part may be filled: progress bars and the loading bar.
class UITexture final : public Graphic {
public:
    // Which way the filled part grows.
    enum class FillDirection { Horizontal, Vertical };

    // The filled part's edges in the object's space (virtual pixels, y up).
    struct Area {
        Vector2 min;
        Vector2 max;
    };

    // Name of the picture the content draws for it.
    std::string textureName;
    // The box, virtual pixels, centred on the object.
    Vector2 size{100, 100};
    // How much of the box is filled; any value may be stored (progress is computed by callers), it
    // is clamped to 0..1 where it is used.
    float fillAmount = 1;
    // Horizontal fills from the left edge, vertical from the bottom edge.
    FillDirection fillDirection = FillDirection::Horizontal;

    // fillAmount clamped to 0..1 (0 for NaN).
    float ClampedFillAmount() const;
    // The part of the box drawn at the current fill.
    Area FilledArea() const;
};

} // namespace rd
