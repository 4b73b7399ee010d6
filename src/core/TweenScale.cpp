/*
 * Writes the blended local scale, or nothing when the target is gone.
 */
#include "core/TweenScale.h"

namespace rd {

void TweenScale::Apply(float t)
{
    if (GameObject* object = TargetObject(target))
        object->localScale = Lerp(from, to, t);
}

} // namespace rd
