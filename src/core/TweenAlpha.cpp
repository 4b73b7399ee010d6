/*
 * Writes the blended alpha to the target graphic, which Awake already looks up.
 */
#include "core/TweenAlpha.h"

namespace rd {

void TweenAlpha::Awake() { TargetGraphic(target); }

void TweenAlpha::Apply(float t)
{
    if (Graphic* graphic = TargetGraphic(target))
        graphic->alpha = Lerp(from, to, t);
}

} // namespace rd
