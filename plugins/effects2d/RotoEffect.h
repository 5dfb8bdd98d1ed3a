#pragma once

#include "kit/core/KitValueTypes.h"
#include "plugins/effects2d/Effect2D.h"

#include <cstdint>

class ImageImportableC;
class RenderStateGroup;

// The frame RotoSphere and RotoBox share: a picture on a shape spinning in a perspective view that
// is fitted to the effect's quad. Each render turns the Transform group into the quad, its box and
// the effect transform, evaluates the Render and Effect groups, sets the perspective through the
// viewport, clears and applies the Render state, and leaves the shape's drawing to the effect.
class RotoEffect : public Effect2D
{
public:
    enum : int32_t { EFFECT = 3 };
    // The Effect group's ids both share; RotoSphere adds MODE, SLICES, STACKS.
    enum : int32_t { X_ANGLE, Y_ANGLE, Z_ANGLE, X_SPEED, Y_SPEED, Z_SPEED, FOV, SIZE, DISTANCE };

    // Tests the quad of the last render (four corners (0, 0) before the first).
    bool hit_test(const Vec2C& point) override { return HitQuad(m_corners, point); }
    void render(int32_t time, DeviceSetC* devices, TimeBaseC* time_base) override;
    Rect2C get_bbox() override { return m_box; }
    Xform2C get_transform() override { return m_transform; }

    // The quad's corners in layout units after the last render.
    const Vec2C* GetCorners() const { return m_corners; }

protected:
    // shape names the Effect group's size and distance ("Sphere", "Box"); whole_label is the
    // Attributes group's refill label, null for the pass-through handler.
    RotoEffect(const char* shape, const char* whole_label, bool maps);
    explicit RotoEffect(RotoEffect* original) : Effect2D(original) {}

    RenderStateGroup* render_group();
    ParamListGroupC* effect_group();

    // Reads what the effect adds to the Effect and Attributes groups at the time.
    virtual void ReadOwnParams(int32_t) {}
    // Draws the shape; the projection is set, the Render state applied, the modelview the identity.
    virtual void Draw(GraphicsDeviceC* device, ImageImportableC* picture) = 0;
    // Translate by the distance, spin by the render time, scale by 5.
    void Spin() const;

    Xform2C m_transform;
    Rect2C m_box;
    int32_t m_render_time = 0;
    Vec2C m_corners[4];
    RgbaC m_fill{0, 0, 0, 1};
    Vec2C m_scale, m_position, m_pivot;
    float m_rotation = 0;
    float m_angle[3] = {}, m_speed[3] = {};
    float m_fov = 0, m_size = 0, m_distance = 0;
};
