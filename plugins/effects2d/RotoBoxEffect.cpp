/*
 * Draws a cube with the picture on its faces, from the values the base class has read.
 * RotoEffect::render calls ReadOwnParams and later, with the render state applied, Draw, which
 * sets up texture, colour and matrices and leaves the geometry to DrawBox.
 */
#include "plugins/effects2d/RotoBoxEffect.h"

#include "kit/core/ImageImportableC.h"
#include "kit/core/IntParamC.h"
#include "plugins/effects2d/Gl2D.h"
#include "plugins/effects2d/ListParamGroup.h"

namespace {

struct Face
{
    float normal[3];
    struct {
        float s, t;
        float x, y, z; // in half edges
    } corners[4];
};

// The corner order gives the winding: on the first face the leading edges (0,0,2) and (2,0,0) have
// the cross product (0,4,0), along its normal. Reordering corners could change which side culling
// removes.
const Face kFaces[6] = {
    {{0, 1, 0}, {{0, 0, -1, 1, -1}, {0, 1, -1, 1, 1}, {1, 1, 1, 1, 1}, {1, 0, 1, 1, -1}}},
    {{1, 0, 0}, {{1, 1, 1, -1, -1}, {1, 0, 1, 1, -1}, {0, 0, 1, 1, 1}, {0, 1, 1, -1, 1}}},
    {{0, -1, 0}, {{1, 0, -1, -1, -1}, {0, 0, 1, -1, -1}, {0, 1, 1, -1, 1}, {1, 1, -1, -1, 1}}},
    {{0, 0, 1}, {{0, 1, -1, -1, 1}, {1, 1, 1, -1, 1}, {1, 0, 1, 1, 1}, {0, 0, -1, 1, 1}}},
    {{0, 0, -1}, {{1, 1, -1, -1, -1}, {1, 0, -1, 1, -1}, {0, 0, 1, 1, -1}, {0, 1, 1, -1, -1}}},
    {{-1, 0, 0}, {{0, 1, -1, -1, -1}, {1, 1, -1, -1, 1}, {1, 0, -1, 1, 1}, {0, 0, -1, 1, -1}}},
};

} // namespace

void DrawBox(float b)
{
    const Gl2DApi& gl = Gl2D();
    gl.Begin(GL_QUADS);
    for (const Face& f : kFaces) {
        gl.Normal3f(f.normal[0], f.normal[1], f.normal[2]);
        for (const auto& c : f.corners) {
            gl.TexCoord2f(c.s, c.t);
            // A b of 1 gives edges of 2, which Spin's scale of 5 makes 10 units long.
            gl.Vertex3f(c.x * b, c.y * b, c.z * b);
        }
    }
    gl.End();
}

RotoBoxEffect::RotoBoxEffect() : RotoEffect("Box", "whole rotationbackground", true)
{
}

EditableC* RotoBoxEffect::create_from(EditableC* source)
{
    auto* src = dynamic_cast<RotoBoxEffect*>(source);
    return src ? new RotoBoxEffect(src) : nullptr;
}

void RotoBoxEffect::ReadOwnParams(int32_t time)
{
    static_cast<IntParamC*>(attributes_group()->find_param(ListParamGroup::SELECTION))->get_val(time, m_selection);
}

void RotoBoxEffect::Draw(GraphicsDeviceC* device, ImageImportableC* picture)
{
    const Gl2DApi& gl = Gl2D();
    if (picture) {
        picture->bind_texture(device, ImageImportableC::BIND_LINEAR | ImageImportableC::BIND_CLAMP);
        gl.Enable(GL_TEXTURE_2D);
    } else {
        gl.Disable(GL_TEXTURE_2D);
    }
    // Issued before Spin, so it acts on the vertices after it and turns the whole view about its
    // axis.
    gl.Rotatef(m_rotation, 0, 0, 1);
    const GLfloat fill[4] = {m_fill.r, m_fill.g, m_fill.b, m_fill.a};
    gl.Color4fv(fill);
    Spin();
    gl.PolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    DrawBox(m_size);
    // The render group has no texture switch, so texturing is turned off here for whatever draws
    // next.
    gl.Disable(GL_TEXTURE_2D);
}
