/*
 * Draws one frame of a spinning 3D shape whose form a derived class supplies. The constructor
 * builds the parameter groups; render reads them at the frame time into members, computes the box
 * round the transformed quad, then sets the projection, clears, applies the render state and calls
 * Draw. Clearing after Draw would erase the shape. Spin is meant for use inside Draw, since it
 * relies on the angles, speeds, distance and time that render has stored.
 */
#include "plugins/effects2d/RotoEffect.h"

#include "kit/core/ColorParamC.h"
#include "kit/core/FileParamC.h"
#include "kit/core/FloatParamC.h"
#include "kit/core/ImageImportableC.h"
#include "kit/core/ImportableC.h"
#include "kit/core/ParamListGroupC.h"
#include "kit/core/Vector2ParamC.h"
#include "kit/gl/ViewportC.h"
#include "plugins/effects2d/Gl2D.h"
#include "plugins/effects2d/ListParamGroup.h"
#include "plugins/effects2d/RenderStateGroup.h"

#include <algorithm>
#include <cmath>
#include <string>

RotoEffect::RotoEffect(const char* shape, const char* whole_label, bool maps)
{
    add_group(MakeTransformGroup(180.0f, false));
    add_group(MakeAttributesGroup(whole_label, "Source", maps ? "Maps" : nullptr, false));
    add_group(RenderStateGroup::Create(this, 0));
    ParamListGroupC* g = ParamListGroupC::create_new(this, "Effect", 3);
    const struct {
        const char* name;
        float value;
        int style;
    } spin[] = {{"X Angle", 0, 0x41}, {"Y Angle", 0, 0x41}, {"Z Angle", 0, 0x41},
                {"X Speed", 45, 0x41}, {"Y Speed", 30, 0x41}, {"Z Speed", 0, 0x41}, {"FOV", 45, 0x1}};
    // Ids count up from X_ANGLE in row order, and render reads X_ANGLE + axis and X_SPEED + axis,
    // so rows and ids must keep the same order.
    int32_t id = X_ANGLE;
    for (const auto& p : spin)
        g->add_param(FloatParamC::create_new(g, p.name, p.value, id++, p.style, true, 0, 0, 1.0f));
    const std::string size = std::string(shape) + " Size", distance = std::string(shape) + " Distance";
    g->add_param(FloatParamC::create_new(g, size.c_str(), 1.0f, SIZE, 0x1, true, 0, 0, 1.0f));
    g->add_param(FloatParamC::create_new(g, distance.c_str(), -5.0f, DISTANCE, 0x1, true, 0, 0, 1.0f));
    add_group(g);
}

RenderStateGroup* RotoEffect::render_group()
{
    return static_cast<RenderStateGroup*>(get_group(RENDER));
}

ParamListGroupC* RotoEffect::effect_group()
{
    return static_cast<ParamListGroupC*>(get_group(EFFECT));
}

void RotoEffect::render(int32_t t, DeviceSetC* devices, TimeBaseC* time_base)
{
    ParamListGroupC* transform = transform_group();
    ListParamGroup* attributes = attributes_group();
    ParamListGroupC* effect = effect_group();
    RenderStateGroup* render = render_group();
    if (!transform || !attributes || !effect || !render)
        return; // a clone before restore
    static_cast<Vector2ParamC*>(transform->get_param(POSITION))->get_val(t, m_position);
    static_cast<Vector2ParamC*>(transform->get_param(PIVOT))->get_val(t, m_pivot);
    static_cast<FloatParamC*>(transform->get_param(ROTATION))->get_val(t, m_rotation);
    static_cast<Vector2ParamC*>(transform->get_param(SCALE))->get_val(t, m_scale);
    // Moved by the pivot, scaled by 128 Scale, moved by the position; Rotation turns the 3D view.
    m_transform = Xform2C().set_trans(m_pivot) * Xform2C().set_scale(m_scale * 128.0f) * Xform2C().set_trans(m_position);

    render->Evaluate(t);
    auto effect_value = [&](int32_t id) {
        float v = 0;
        static_cast<FloatParamC*>(effect->get_param(id))->get_val(t, v);
        return v;
    };
    for (int axis = 0; axis < 3; ++axis) {
        m_angle[axis] = effect_value(X_ANGLE + axis);
        m_speed[axis] = effect_value(X_SPEED + axis);
    }
    m_fov = effect_value(FOV);
    m_size = effect_value(SIZE);
    m_distance = effect_value(DISTANCE);

    const FileAtTime source = ReadFile(static_cast<FileParamC*>(attributes->find_param(SOURCE)), t);
    if (source.importable)
        source.importable->update_frame(source.file_time, devices, time_base);
    // Half the quad's edge. At Scale 1 the factor of 128 makes it a square of 256 units with a
    // source and 6400 without. A file that is no image still counts as a source.
    const float h = source.handle ? 1.0f : 25.0f;
    auto* picture = dynamic_cast<ImageImportableC*>(source.importable);
    const Vec2C quad[4] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
    static_cast<ColorParamC*>(attributes->find_param(FILL_COLOR))->get_val(t, m_fill);
    ReadOwnParams(t);

    for (int k = 0; k < 4; ++k) {
        m_corners[k] = m_transform.transform(quad[k]);
        if (k == 0) {
            // The first corner starts the box and the others widen it, so min and max come out
            // right even when a negative scale flips the quad.
            m_box = {m_corners[0], m_corners[0]};
            continue;
        }
        m_box.min = {std::min(m_box.min.x, m_corners[k].x), std::min(m_box.min.y, m_corners[k].y)};
        m_box.max = {std::max(m_box.max.x, m_corners[k].x), std::max(m_box.max.y, m_corners[k].y)};
    }
    m_render_time = t;

    GraphicsDeviceC* device = nullptr;
    ViewportC* viewport = nullptr;
    // The evaluated members and the box are up to date by now, so a render without a device only
    // skips the drawing.
    if (!FindDevice(devices, device, viewport))
        return;
    viewport->set_perspective(m_box, m_fov, std::fabs(m_box.width()) / std::fabs(m_box.height()), 1.0f, 100.0f);
    render->ClearBuffers();
    render->Apply();
    Draw(device, picture);
}

void RotoEffect::Spin() const
{
    const Gl2DApi& gl = Gl2D();
    // Speeds are degrees per 4096 time units: at time 8192 an X Speed of 45 and an X Angle of 0
    // give 90 degrees.
    const float u = float(m_render_time) / 4096.0f;
    // OpenGL applies the last call to the vertices first: scale, turns about Z, Y and X, then this
    // move. The shape thus spins about its own centre and not about the eye.
    gl.Translatef(0, 0, m_distance);
    gl.Rotatef(u * m_speed[0] + m_angle[0], 1, 0, 0);
    gl.Rotatef(u * m_speed[1] + m_angle[1], 0, 1, 0);
    gl.Rotatef(u * m_speed[2] + m_angle[2], 0, 0, 1);
    // Scaling affects the length of normals too; GL_NORMALIZE, enabled by default in the Render
    // group, brings them back to length one for lighting.
    gl.Scalef(5, 5, 5);
}
