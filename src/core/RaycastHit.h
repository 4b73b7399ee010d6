#pragma once
#include "core/Vector3.h"

namespace rd {

class Collider;
class GameObject;

// What a ray cast hit: the object and collider, where, and how far along the ray.
struct RaycastHit {
    GameObject* gameObject = nullptr;
    Collider* collider = nullptr;
    // World point of the hit; the ray's origin when it starts inside the collider.
    Vector3 point;
    // Distance from the ray's origin along its normalised direction.
    float distance = 0;
};

} // namespace rd
