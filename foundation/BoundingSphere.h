#pragma once

#include "foundation/Matrix3.h"
#include "foundation/Vector3.h"

namespace Vesk {

// Centre and radius: the model and world bound of nodes and geometry.
struct BoundingSphere {
    Vector3 center;
    float radius = 0.0f;

    constexpr BoundingSphere() = default;
    constexpr BoundingSphere(const Vector3& center_, float radius_) : center(center_), radius(radius_) {}

    // Centre at the middle of the points' axis-aligned box, radius the greatest distance from it.
    // No points (count below 1 or null) give centre 0 and radius 0.
    static BoundingSphere ContainPoints(int count, const Vector3* points);

    // The sphere through a uniform-scale frame: centre scale (R centre) + translation, radius
    // |scale| radius, so a mirroring scale cannot turn the radius negative.
    BoundingSphere TransformBy(const Matrix3& rotation, const Vector3& translation, float scale) const;

    constexpr bool operator==(const BoundingSphere&) const = default;
};

// The smallest sphere containing both; when one already contains the other, that one. Inline, as
// a node merges every child's bound at every update.
inline BoundingSphere MergeSpheres(const BoundingSphere& a, const BoundingSphere& b)
{
    const Vector3 d = b.center - a.center;
    // b well inside a, told without the root: the square of the distance below (1 - 1e-5) times
    // the square of the room between the radii puts distance + b.radius below a.radius as the
    // test after it would find; rooms too small for a normal square go that way too.
    const float room = a.radius - b.radius;
    if (room > 1e-18f && d.SquaredLength() < room * room * 0.99999f)
        return a;
    const float distance = d.Length();
    if (distance + b.radius <= a.radius)
        return a;
    if (distance + a.radius <= b.radius)
        return b;
    // Both ends of the diameter along d: a's far side and b's far side. distance > 0 here, since
    // equal centres always make one sphere contain the other.
    const float radius = 0.5f * (distance + a.radius + b.radius);
    return {a.center + d * ((radius - a.radius) / distance), radius};
}

// Whether the half-line origin + t direction, t >= 0, meets the sphere (a tangent touch counts).
// The direction need not be unit length; a ray starting inside always meets it.
bool RayIntersectsSphere(const Vector3& origin, const Vector3& direction, const BoundingSphere& sphere);

static_assert(sizeof(BoundingSphere) == 16);

} // namespace Vesk
