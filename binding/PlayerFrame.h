#pragma once
// The arithmetic of the player effect's frame, apart from OpenGL: the layer transform and box,
// the two aspects, and the projection a camera asks for.

#include "kit/core/KitValueTypes.h"

namespace Vesk {

class Camera;

struct PlayerFrame {
    Xform2C transform;             // scale by Scale, then move by Position
    Rect2C box;                    // Size about the origin through the transform, min <= max
    float perspectiveAspect = 1;   // |Scale.x / Scale.y|, 1 where either is 0
    Vec2C size;                    // the orthographic projection's aspect comes from it
};

PlayerFrame ComputePlayerFrame(const Vec2C& position, const Vec2C& scale, const Vec2C& size);

struct Projection {
    bool orthographic = false;
    float fov = 0.0f;         // degrees, perspective
    float halfWidth = 0.0f;   // orthographic: tan(fov / 2) x target distance
    float halfHeight = 0.0f;  // orthographic: halfWidth / |Size.x / Size.y|, the aspect 1 where either is 0
};

Projection ComputeProjection(const Camera& camera, const Vec2C& size);

}  // namespace Vesk
