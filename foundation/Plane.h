#pragma once

#include "foundation/Vector3.h"

namespace Vesk {

// The points X with normal . X = constant. Normal . X - constant is the signed distance (for a
// unit normal); a point is on the positive side when it is above zero. Laid out as four floats,
// normal then constant, as streams store it.
struct Plane {
    Vector3 normal;
    float constant = 0.0f;

    constexpr Plane() = default;
    constexpr Plane(const Vector3& normal_, float constant_) : normal(normal_), constant(constant_) {}
    constexpr Plane(const Vector3& normal_, const Vector3& point) : normal(normal_), constant(normal_.Dot(point)) {}
    // Through three points, the normal unit((p1 - p0) x (p2 - p0)): counter-clockwise points face
    // the positive side. Collinear points leave the normal zero.
    static Plane FromPoints(const Vector3& p0, const Vector3& p1, const Vector3& p2)
    {
        return {(p1 - p0).Cross(p2 - p0).Normalized(), p0};
    }

    constexpr float DistanceTo(const Vector3& point) const { return normal.Dot(point) - constant; }
    // 1 on the positive side, -1 on the negative side, 0 on the plane.
    constexpr int WhichSide(const Vector3& point) const
    {
        const float d = DistanceTo(point);
        return d > 0.0f ? 1 : (d < 0.0f ? -1 : 0);
    }
    constexpr bool operator==(const Plane&) const = default;
};

static_assert(sizeof(Plane) == 16);

} // namespace Vesk
