#include "core/Collider.h"

#include "core/GameObject.h"
#include "core/Physics.h"
#include "core/Ray.h"
#include "core/RaycastHit.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace rd {

Collider::~Collider()
{
    // A collider torn down without OnDestroy (never reached by the engine's destroy) must not stay
    // in the registry; nobody is told, since the objects around it may be half gone.
    if (physicsIndex != SIZE_MAX)
        Physics::Unregister(*this, false);
}

void Collider::Awake() { Physics::Register(*this); }

// Contacts end the moment the collider leaves play, so nothing waits a step on a switched-off object.
void Collider::OnDisable() { Physics::EndContacts(*this); }

void Collider::OnDestroy() { Physics::Unregister(*this, true); }

bool Collider::Intersects(const Collider& other) const
{
    return Overlap(shapeKind, bounds(), other.shapeKind, other.bounds());
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const
{
    Vector3 dir = ray.direction.Normalized();
    if (dir == Vector3::Zero())
        return false;
    float distance = 0;
    if (!RayDistance(shapeKind, bounds(), ray.origin, dir, maxDistance, distance))
        return false;
    hit.gameObject = gameObject();
    hit.collider = const_cast<Collider*>(this);
    hit.distance = distance;
    hit.point = ray.origin + dir * distance;
    return true;
}

bool Collider::RayDistance(Kind kind, const Bounds& shape, Vector3 origin, Vector3 dir, float maxDistance,
                           float& distance)
{
    if (!(maxDistance >= 0))
        return false;
    if (kind == Kind::Sphere) {
        Vector3 m = origin - shape.center;
        float r = shape.extents.x;
        float c = m.SqrMagnitude() - r * r;
        if (c <= 0) {
            distance = 0;
            return true;
        }
        float b = Vector3::Dot(m, dir);
        float disc = b * b - c;
        if (b > 0 || disc < 0)
            return false;
        float t = std::max(0.0f, -b - std::sqrt(disc));
        if (t > maxDistance)
            return false;
        distance = t;
        return true;
    }
    // Slabs: the ray is inside the box between the latest entry and the earliest exit.
    float tNear = 0, tFar = maxDistance;
    const float o[3] = {origin.x, origin.y, origin.z};
    const float d[3] = {dir.x, dir.y, dir.z};
    const Vector3 lo = shape.min(), hi = shape.max();
    const float l[3] = {lo.x, lo.y, lo.z};
    const float h[3] = {hi.x, hi.y, hi.z};
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-12f) {
            // Parallel to this slab: inside it all along, or never.
            if (o[i] < l[i] || o[i] > h[i])
                return false;
            continue;
        }
        float t0 = (l[i] - o[i]) / d[i];
        float t1 = (h[i] - o[i]) / d[i];
        if (t0 > t1)
            std::swap(t0, t1);
        tNear = std::max(tNear, t0);
        tFar = std::min(tFar, t1);
        if (tNear > tFar)
            return false;
    }
    distance = tNear;
    return true;
}

} // namespace rd
