#include "core/TweenPosition.h"

namespace rd {

void TweenPosition::Apply(float t)
{
    if (GameObject* object = TargetObject(target))
        object->SetLocalPosition(Lerp(from, to, t));
}

} // namespace rd
