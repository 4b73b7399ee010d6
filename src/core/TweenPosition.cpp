/*
 * Writes the blended local position, or nothing when the target is gone.
 */
#include "core/TweenPosition.h"

namespace rd {

void TweenPosition::Apply(float t)
{
    if (GameObject* object = TargetObject(target))
        object->localPosition = Lerp(from, to, t);
}

} // namespace rd
