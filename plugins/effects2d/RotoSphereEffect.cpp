/*
 * Issues a sphere as immediate-mode OpenGL primitives and wires it into the spinning-picture frame
 * of the base class. ReadOwnParams copies mode, slices and stacks into members at the render time,
 * and Draw then turns them into a style, places the sphere and issues it, so the reading must come
 * before the drawing. The counts come from the document unclamped, which is why the cost is
 * computed before the first primitive is begun.
 */
#include "plugins/effects2d/RotoSphereEffect.h"

#include "kit/core/ImageImportableC.h"
#include "kit/core/IntParamC.h"
#include "kit/core/ParamListGroupC.h"
#include "plugins/effects2d/Gl2D.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The point of direction (x, y, z) from the centre, its normal first.
void Point(const Gl2DApi& gl, double radius, double x, double y, double z)
{
    // OpenGL gives a vertex the normal current when it is issued, so the normal has to go first.
    gl.Normal3f(float(x), float(y), float(z));
    gl.Vertex3f(float(radius * x), float(radius * y), float(radius * z));
}

// The point at polar angle rho and azimuth theta as Lines and Points place it: azimuth 0 on +x,
// turning through +y. Fill's azimuth starts on +y and turns through -x.
void Ring(const Gl2DApi& gl, double radius, double rho, double theta)
{
    Point(gl, radius, std::cos(theta) * std::sin(rho), std::sin(theta) * std::sin(rho), std::cos(rho));
}

} // namespace

double SphereCalls(SphereStyle style, int32_t slices, int32_t stacks)
{
    const double n = slices, m = stacks;
    switch (style) {
    case SphereStyle::Fill: // a strip of n + 1 pairs a stack
        return m > 0 ? m * (1 + 2 * std::max(n + 1, 0.0)) : 0;
    case SphereStyle::Lines: // m - 1 rings of n points, n meridians of m + 1
        return m >= 1 ? (m - 1) * (1 + std::max(n, 0.0)) + std::max(n, 0.0) * (m + 2) : 0;
    case SphereStyle::Points: // the poles, then m - 2 rings of n points
        return 3 + std::max(m - 2, 0.0) * std::max(n, 0.0);
    }
    return 0;
}

void DrawSphere(SphereStyle style, double radius, int32_t slices, int32_t stacks)
{
    if (SphereCalls(style, slices, stacks) > MAX_SPHERE_CALLS)
        return;
    const Gl2DApi& gl = Gl2D();
    // A count of 0 gives an infinite step here, not a trap, since the division is in floating
    // point. The loops below must keep such a step from reaching a vertex.
    const float drho = float(std::numbers::pi / stacks);
    const float dtheta = float(2.0 * std::numbers::pi / slices);
    switch (style) {
    case SphereStyle::Fill: {
        const float ds = 1.0f / float(slices), dt = 1.0f / float(stacks);
        float t = 1.0f;
        // Stacks run from the +z pole to the -z pole while t falls from 1 to 0; with 8 stacks the
        // first strip spans t 1 to 0.875.
        for (int32_t i = 0; i < stacks; ++i, t -= dt) {
            const double rho = double(i) * drho, rho2 = rho + drho;
            gl.Begin(GL_QUAD_STRIP);
            float s = 0.0f;
            for (int32_t j = 0; j <= slices; ++j) {
                // The last column takes angle 0 again instead of a rounded full turn, so the seam
                // closes on exactly the same points. With 0 slices this also keeps the infinite
                // dtheta out of the single column.
                const double theta = j == slices ? 0.0 : double(j) * dtheta;
                double x = -std::sin(theta) * std::sin(rho), y = std::cos(theta) * std::sin(rho), z = std::cos(rho);
                gl.Normal3f(float(x), float(y), float(z));
                gl.TexCoord2f(s, t);
                gl.Vertex3f(float(radius * x), float(radius * y), float(radius * z));
                x = -std::sin(theta) * std::sin(rho2), y = std::cos(theta) * std::sin(rho2), z = std::cos(rho2);
                gl.Normal3f(float(x), float(y), float(z));
                gl.TexCoord2f(s, t - dt);
                // Both vertices of a pair share one s, so it moves on only after the second
                // texture coordinate is set.
                s += ds;
                gl.Vertex3f(float(radius * x), float(radius * y), float(radius * z));
            }
            gl.End();
        }
        break;
    }
    case SphereStyle::Lines:
        // Without stacks the rings' spacing is infinite and the meridians' points undefined.
        if (stacks < 1)
            return;
        // The poles are left out, as a ring there would shrink to a point: 8 stacks give 7 rings.
        for (int32_t i = 1; i < stacks; ++i) {
            gl.Begin(GL_LINE_LOOP);
            for (int32_t j = 0; j < slices; ++j)
                Ring(gl, radius, double(i) * drho, double(j) * dtheta);
            gl.End();
        }
        // Each meridian is an open strip from pole to pole, hence stacks + 1 points.
        for (int32_t j = 0; j < slices; ++j) {
            gl.Begin(GL_LINE_STRIP);
            for (int32_t i = 0; i <= stacks; ++i)
                Ring(gl, radius, double(i) * drho, double(j) * dtheta);
            gl.End();
        }
        break;
    case SphereStyle::Points:
        gl.Begin(GL_POINTS);
        gl.Normal3f(0, 0, 1);
        gl.Vertex3d(0, 0, radius);
        gl.Normal3f(0, 0, -1);
        gl.Vertex3d(0, 0, -radius);
        // The ring at i = stacks - 1 is not drawn; without slices there are no rings to go over.
        for (int32_t i = 1; slices > 0 && i + 1 < stacks; ++i)
            for (int32_t j = 0; j < slices; ++j)
                Ring(gl, radius, double(i) * drho, double(j) * dtheta);
        gl.End();
        break;
    }
}

RotoSphereEffect::RotoSphereEffect() : RotoEffect("Sphere", nullptr, false)
{
    ParamListGroupC* g = effect_group();
    // The labels' values 0 to 2 are the ones Draw compares m_mode with, so the two must change
    // together.
    IntParamC* mode = IntParamC::create_new(g, "Mode", 0, MODE, 0x2, true, 0, 2, 1);
    mode->add_label_text(0, "Fill");
    mode->add_label_text(1, "Lines");
    mode->add_label_text(2, "Points");
    g->add_param(mode);
    g->add_param(IntParamC::create_new(g, "Slices", 8, SLICES, 0x1, true, 0, 0, 1));
    g->add_param(IntParamC::create_new(g, "Stacks", 8, STACKS, 0x1, true, 0, 0, 1));
}

// Null for a source of another class. The clone's mode and counts start at 0 and are not taken
// from the source; ReadOwnParams fills them.
EditableC* RotoSphereEffect::create_from(EditableC* source)
{
    auto* src = dynamic_cast<RotoSphereEffect*>(source);
    return src ? new RotoSphereEffect(src) : nullptr;
}

void RotoSphereEffect::ReadOwnParams(int32_t time)
{
    ParamListGroupC* g = effect_group();
    static_cast<IntParamC*>(g->get_param(MODE))->get_val(time, m_mode);
    static_cast<IntParamC*>(g->get_param(SLICES))->get_val(time, m_slices);
    static_cast<IntParamC*>(g->get_param(STACKS))->get_val(time, m_stacks);
}

void RotoSphereEffect::Draw(GraphicsDeviceC* device, ImageImportableC* picture)
{
    const Gl2DApi& gl = Gl2D();
    // Lines and points are never textured.
    if (m_mode == 0 && picture) {
        picture->bind_texture(device, ImageImportableC::BIND_LINEAR | ImageImportableC::BIND_CLAMP);
        gl.Enable(GL_TEXTURE_2D);
    } else {
        gl.Disable(GL_TEXTURE_2D);
    }
    // OpenGL applies the latest transform to the vertices first, so this turn, in degrees, acts on
    // the sphere after Spin has scaled, spun and moved it.
    gl.Rotatef(m_rotation, 0, 0, 1);
    Spin();
    // A mode outside 0 to 2 is drawn as Fill but without the picture, since the texture test above
    // asks for exactly 0.
    const SphereStyle style = m_mode == 1 ? SphereStyle::Lines : m_mode == 2 ? SphereStyle::Points : SphereStyle::Fill;
    const GLfloat fill[4] = {m_fill.r, m_fill.g, m_fill.b, m_fill.a};
    gl.Color4fv(fill);
    gl.PolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    DrawSphere(style, m_size, m_slices, m_stacks);
    gl.Disable(GL_TEXTURE_2D);
}
