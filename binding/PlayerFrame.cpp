/*
 * Turns layer settings and a camera into plain numbers for drawing, with no state kept between
 * calls. Both functions share one aspect rule, which falls back to 1 and so avoids dividing by
 * zero.
 */
#include "binding/PlayerFrame.h"

#include "engine/core/Camera.h"

#include <algorithm>
#include <cmath>

namespace Vesk {

namespace {

float Aspect(const Vec2C& v) { return v.x == 0.0f || v.y == 0.0f ? 1.0f : std::fabs(v.x / v.y); }

}  // namespace

PlayerFrame ComputePlayerFrame(const Vec2C& position, const Vec2C& scale, const Vec2C& size)
{
    PlayerFrame frame;
    Xform2C s, t;
    s.set_scale(scale);
    t.set_trans(position);
    frame.transform = s * t;
    const Vec2C h = size * 0.5f;
    const Vec2C a = frame.transform.transform(-h), b = frame.transform.transform(h);
    // A negative scale swaps the corners, hence the sorting: Position (10, 20), Scale (-2, 1) and
    // Size (4, 6) give x from 6 to 14.
    frame.box = Rect2C(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
    frame.perspectiveAspect = Aspect(scale);
    frame.size = size;
    return frame;
}

Projection ComputeProjection(const Camera& camera, const Vec2C& size)
{
    constexpr double DEGREES = 3.14159265358979323846 / 180.0;
    const double half = std::tan(camera.GetFov() * DEGREES * 0.5);
    Projection p;
    p.orthographic = camera.IsOrthographic();
    if (p.orthographic) {
        // With a 90 degree field of view and distance 10 the half width is 10; a Size of 200 by
        // 100 then halves the height to 5.
        p.halfWidth = static_cast<float>(half * camera.GetTargetDistance());
        p.halfHeight = p.halfWidth / Aspect(size);
    } else {
        p.fov = static_cast<float>(2.0 * std::atan(half) / DEGREES);
    }
    return p;
}

}  // namespace Vesk
