#include "core/BoxCollider.h"

#include "core/GameObject.h"

#include <cmath>

namespace rd {

Bounds BoxCollider::bounds() const
{
    Vector3 scale = gameObject()->lossyScale();
    Vector3 half = Vector3::Scale(size, scale) * 0.5f;
    // A mirrored object still covers the same box.
    return {gameObject()->TransformPoint(center), {std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)}};
}

} // namespace rd
