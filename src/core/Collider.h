#pragma once
#include "core/Bounds.h"
#include "core/Component.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace rd {

struct Ray;
struct RaycastHit;

// A shape that takes part in trigger contacts and ray casts while it is enabled and its object is
// active in the hierarchy. Its layer is its object's layer. Contacts need at least one trigger.
class Collider : public Component {
public:
    // The two shapes the physics knows.
    enum class Kind : std::uint8_t { Box, Sphere };

    ~Collider() override;

    // Whether this collider reports contacts (a trigger) rather than being a plain solid shape.
    bool isTrigger = false;

    // The shape of this collider.
    Kind kind() const { return shapeKind; }
    // The world-space axis-aligned box around the shape.
    virtual Bounds bounds() const = 0;
    // Enabled, on an object active in the hierarchy, and not on its way to destruction.
    bool Participates() const { return enabled() && !IsDestroying() && gameObject()->activeInHierarchy(); }
    // Whether the two shapes overlap now; touching counts.
    bool Intersects(const Collider& other) const;
    // Casts a ray against this collider alone; a ray starting inside hits at distance 0.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;

protected:
    explicit Collider(Kind kind) : shapeKind(kind) {}
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class Physics;

    // Shape tests on world shapes: a sphere is given by its bounds (center, radius in extents.x).
    // Inline, since the physics step runs it for every pair of boxes that meet.
    static bool Overlap(Kind kindA, const Bounds& a, Kind kindB, const Bounds& b)
    {
        if (kindA == Kind::Box && kindB == Kind::Box)
            return a.Intersects(b);
        if (kindA == Kind::Sphere && kindB == Kind::Sphere) {
            float r = a.extents.x + b.extents.x;
            return (a.center - b.center).SqrMagnitude() <= r * r;
        }
        const Bounds& box = kindA == Kind::Box ? a : b;
        const Bounds& sphere = kindA == Kind::Box ? b : a;
        Vector3 lo = box.min(), hi = box.max(), c = sphere.center;
        Vector3 nearest{std::clamp(c.x, lo.x, hi.x), std::clamp(c.y, lo.y, hi.y), std::clamp(c.z, lo.z, hi.z)};
        float r = sphere.extents.x;
        return (nearest - c).SqrMagnitude() <= r * r;
    }
    // Distance along a unit direction to the shape within maxDistance, or false.
    static bool RayDistance(Kind kind, const Bounds& shape, Vector3 origin, Vector3 unitDirection, float maxDistance,
                            float& distance);

    Kind shapeKind;
    // Index in the physics registry, SIZE_MAX while not registered.
    std::size_t physicsIndex = SIZE_MAX;
    // The last physics step that made it a proxy, and its proxy there.
    std::uint64_t proxyStep = 0;
    std::uint32_t proxyIndex = 0;
    // Its contacts as the a side in the set of the step runStep: [runStart, runEnd).
    std::uint64_t runStep = 0;
    std::uint32_t runStart = 0, runEnd = 0;
};

} // namespace rd
