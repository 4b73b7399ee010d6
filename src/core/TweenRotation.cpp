/*
 * Blends the angles first and builds the quaternion last, so 0 to 360 passes 180 halfway.
 */
#include "core/TweenRotation.h"

#include "core/Quaternion.h"

namespace rd {

void TweenRotation::Apply(float t)
{
    if (GameObject* object = TargetObject(target))
        object->localRotation = Quaternion::Euler(Lerp(from, to, t));
}

} // namespace rd
