/*
 * Fits a sphere to points, carries it through a scaled rotation and translation, and tests rays
 * against it, comparing squared lengths so that only the fit takes a root.
 */
#include "foundation/BoundingSphere.h"

#include <algorithm>
#include <cmath>

namespace Vesk {

BoundingSphere BoundingSphere::ContainPoints(int count, const Vector3* points)
{
    if (count < 1 || points == nullptr)
        return {};
    Vector3 lo = points[0], hi = points[0];
    for (int i = 1; i < count; ++i) {
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], points[i][a]);
            hi[a] = std::max(hi[a], points[i][a]);
        }
    }
    const Vector3 center = (lo + hi) * 0.5f;
    float radiusSquared = 0.0f;
    // Needs its own pass, as the centre is known only once the box is complete.
    for (int i = 0; i < count; ++i)
        radiusSquared = std::max(radiusSquared, center.SquaredDistance(points[i]));
    return {center, std::sqrt(radiusSquared)};
}

BoundingSphere BoundingSphere::TransformBy(const Matrix3& rotation, const Vector3& translation, float scale) const
{
    return {(rotation * center) * scale + translation, std::fabs(scale) * radius};
}

bool RayIntersectsSphere(const Vector3& origin, const Vector3& direction, const BoundingSphere& sphere)
{
    const Vector3 diff = origin - sphere.center;
    const float a0 = diff.SquaredLength() - sphere.radius * sphere.radius;
    if (a0 <= 0.0f)
        return true;
    // From z = 5 along (0, 0, -2) at radius 3 about 0: a0 = 16, a1 = -10, and 100 >= 4 * 16 hits.
    const float a1 = direction.Dot(diff);
    // A zero direction gives a1 = 0, so it misses from outside.
    if (a1 >= 0.0f)
        return false;  // outside and heading away
    // |origin + t direction - centre|^2 = r^2 has a real root: a1^2 >= |direction|^2 a0.
    return a1 * a1 >= direction.SquaredLength() * a0;
}

} // namespace Vesk
