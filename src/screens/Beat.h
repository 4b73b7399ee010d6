#pragma once
#include "core/GameObject.h"
#include "core/Ref.h"
#include "core/Tween.h"

#include <array>

namespace rd {

// Something shown for a moment: its object and the tweens that play it from the start (the layout
// hides the object when they end).
struct Beat {
    Ref<GameObject> object;
    std::array<Ref<Tween>, 4> tweens{};

    // Shows the object and plays its tweens from the start, also when it is still showing.
    void Play() const;
};

} // namespace rd
