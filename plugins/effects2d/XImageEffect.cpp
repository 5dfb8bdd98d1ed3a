/*
 * Turns a picture into a list of transformed quads and draws them through an orthographic view
 * fitted to their common box. Each render evaluates the groups, rebuilds the copies with their
 * picture and border corners, stores the box, and only then looks for a device and calls Draw. Hit
 * testing and the box and transform getters answer from what the last render stored, so they lag
 * behind parameter changes until the next one. Draw relies on that list and on the projection set
 * just before it.
 */
#include "plugins/effects2d/XImageEffect.h"

#include "foundation/Random.h"
#include "foundation/TryReserve.h"
#include "kit/core/ColorParamC.h"
#include "kit/core/FileParamC.h"
#include "kit/core/FloatParamC.h"
#include "kit/core/ImageImportableC.h"
#include "kit/core/IntParamC.h"
#include "kit/core/MapListImportableC.h"
#include "kit/core/ParamListGroupC.h"
#include "kit/core/Vector2ParamC.h"
#include "kit/gl/ViewportC.h"
#include "plugins/effects2d/BlurGroup.h"
#include "plugins/effects2d/BorderGroup.h"
#include "plugins/effects2d/Gl2D.h"
#include "plugins/effects2d/ListParamGroup.h"
#include "plugins/effects2d/RenderStateGroup.h"

#include <algorithm>
#include <limits>

namespace {

// Outward directions of the border's corners, in quad order.
constexpr float kOutward[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
// The Transform group's shift of each corner, in quad order.
constexpr int32_t kShift[4] = {Effect2D::BL_SHIFT, Effect2D::BR_SHIFT, Effect2D::UR_SHIFT, Effect2D::UL_SHIFT};

} // namespace

// The order of these calls goes with the ids the accessors use: BORDER is 3 and BLUR is 4, the
// fourth and fifth groups added. Moving one would make the static casts below treat a group as the
// wrong class.
XImageEffect::XImageEffect()
{
    add_group(MakeTransformGroup(0.0f, true));
    add_group(MakeAttributesGroup("whole image", "Image Source", "Image Maps", true));
    add_group(RenderStateGroup::Create(this, 0));
    add_group(BorderGroup::Create(this, 0));
    add_group(BlurGroup::Create(this, 0));
}

// Null for a source of another class. The clone starts without copies, so hit_test is false until
// it has rendered.
EditableC* XImageEffect::create_from(EditableC* source)
{
    auto* src = dynamic_cast<XImageEffect*>(source);
    return src ? new XImageEffect(src) : nullptr;
}

// The cast is unchecked and relies on the constructor's group order; a null group stays null,
// which render tests for.
RenderStateGroup* XImageEffect::render_group()
{
    return static_cast<RenderStateGroup*>(get_group(RENDER));
}

BorderGroup* XImageEffect::border_group()
{
    return static_cast<BorderGroup*>(get_group(BORDER));
}

BlurGroup* XImageEffect::blur_group()
{
    return static_cast<BlurGroup*>(get_group(BLUR));
}

bool XImageEffect::hit_test(const Vec2C& point)
{
    // Points 4 to 7 are the border's outer corners. With the border disabled they equal points 0
    // to 3, so the same test then covers just the picture.
    return !m_copies.empty() && HitQuad(m_copies.front().points + 4, point);
}

void XImageEffect::render(int32_t t, DeviceSetC* devices, TimeBaseC* time_base)
{
    ParamListGroupC* transform = transform_group();
    ListParamGroup* attributes = attributes_group();
    RenderStateGroup* render = render_group();
    BorderGroup* border = border_group();
    BlurGroup* blur = blur_group();
    if (!transform || !attributes || !render || !border || !blur)
        return; // a clone before restore
    // The groups' members, such as the border's size and colour, are read further down and in
    // Draw, so they have to be evaluated for this time first.
    render->Evaluate(t);
    border->Evaluate(t);
    blur->Evaluate(t);

    const FileAtTime source = ReadFile(static_cast<FileParamC*>(attributes->find_param(SOURCE)), t);
    if (source.importable)
        source.importable->update_frame(source.file_time, devices, time_base);
    // Null for no source and for one that is not an image alike; both then give a 50 by 50 quad in
    // the plain fill colour.
    auto* picture = dynamic_cast<ImageImportableC*>(source.importable);
    float hw = 25.0f, hh = 25.0f;
    if (picture) {
        hw = picture->get_image_width() * 0.5f;
        hh = picture->get_image_height() * 0.5f;
    }
    // Centred on the origin: a 640 by 480 picture runs from (-320, -240) to (320, 240).
    const Vec2C base[4] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};

    // Emptied before any of the later exits, so a failed reservation or a render with every copy
    // refused leaves no old quads to hit.
    m_copies.clear();
    RgbaC fill{0, 0, 0, 1};
    static_cast<ColorParamC*>(attributes->find_param(FILL_COLOR))->get_val(t, fill);
    static_cast<IntParamC*>(attributes->find_param(ListParamGroup::SELECTION))->get_val(t, m_selection);

    // Random copies repeat in every frame of the same time.
    Vesk::SeedRandom(uint32_t(t));
    const int32_t count = std::min(blur->GetCopyCount(), MAX_COPIES);
    constexpr float kHuge = std::numeric_limits<float>::max();
    // Starts inside out so that the first point sets both ends: (3, 5) makes lo and hi (3, 5). If
    // no copy is accepted, m_box receives it still inverted.
    Vec2C lo(kHuge, kHuge), hi(-kHuge, -kHuge);
    if (!Vesk::TryReserve(m_copies, size_t(count))) {
        m_box = {lo, hi};
        return;
    }
    // Runs from the highest index down, so copy 0 is stored and drawn last. m_transform is
    // overwritten on the way and ends as that of the lowest accepted index.
    for (int32_t i = count - 1; i >= 0; --i) {
        XImageCopy copy;
        copy.colour = fill;
        int32_t copy_time = t;
        Xform2C matrix;
        if (!blur->GetCopyTransform(i, matrix, copy.colour, copy_time))
            continue;
        Vec2C position, pivot, scale, shift[4];
        float rotation = 0;
        // Read at copy_time and not at t, so that a copy set at another time takes the position,
        // turn and corner shifts the animation has there.
        static_cast<Vector2ParamC*>(transform->find_param(POSITION))->get_val(copy_time, position);
        static_cast<Vector2ParamC*>(transform->find_param(PIVOT))->get_val(copy_time, pivot);
        static_cast<FloatParamC*>(transform->find_param(ROTATION))->get_val(copy_time, rotation);
        static_cast<Vector2ParamC*>(transform->find_param(SCALE))->get_val(copy_time, scale);
        for (int k = 0; k < 4; ++k)
            static_cast<Vector2ParamC*>(transform->find_param(kShift[k]))->get_val(copy_time, shift[k]);
        // The factor turns degrees into radians, 90 into about 1.5708. Matrix products do not
        // commute, so the order of the four must stay. m_transform leaves out the copy's own
        // matrix, which only the corners below receive.
        m_transform = Xform2C().set_trans(pivot) * Xform2C().set_rot(rotation * 0.017453292f) *
                      Xform2C().set_scale(scale) * Xform2C().set_trans(position);
        const Xform2C whole = matrix * m_transform;
        const float size = float(border->size);
        // Shifts and border size are added before the transform, so they turn and scale with the
        // picture. The group's shift moves both quads, the border's shift only the outer one. With
        // x at -320, a shift of 5, a size of 10 and no border shift, the picture corner is at -315
        // and the border corner at -325.
        for (int k = 0; k < 4; ++k) {
            const Vec2C picture_corner = base[k] + shift[k];
            const Vec2C border_corner = border->enabled
                ? base[k] + border->shifts[k] + shift[k] + Vec2C(size * kOutward[k][0], size * kOutward[k][1])
                : picture_corner;
            copy.points[k] = whole.transform(picture_corner);
            copy.points[4 + k] = whole.transform(border_corner);
        }
        // Takes in all eight points, since shifted corners can put the picture outside its border.
        for (const Vec2C& p : copy.points) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
        m_copies.push_back(copy);
    }
    // Stored before the device is looked for, so the box is current even when nothing can be
    // drawn.
    m_box = {lo, hi};

    // With every copy refused there is nothing to show: the frame is left as it was, unclear.
    GraphicsDeviceC* device = nullptr;
    ViewportC* viewport = nullptr;
    if (m_copies.empty() || !FindDevice(devices, device, viewport))
        return;
    const FileAtTime maps = ReadFile(static_cast<FileParamC*>(attributes->find_param(ListParamGroup::MAPS)), t);
    // The view spans the box of all copies, so Draw can pass the stored corners as vertices
    // unchanged.
    viewport->set_ortho(m_box, lo.x, hi.x, hi.y, lo.y, -1.0f, 1.0f);
    Draw(device, picture, maps.importable);
}

void XImageEffect::Draw(GraphicsDeviceC* device, ImageImportableC* picture, ImportableC* maps_importable)
{
    const Gl2DApi& gl = Gl2D();
    gl.PolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // Layout y grows upwards, so the quads run counter-clockwise on the screen: clockwise ones
    // face the viewer here, and the Render group's default culling of front faces keeps them.
    gl.FrontFace(GL_CW);
    const BorderGroup& border = *border_group();
    if (border.enabled) {
        // Behind the picture, over the whole viewport; the depth mask stays off afterwards.
        gl.Disable(GL_TEXTURE_2D);
        gl.Disable(GL_SCISSOR_TEST);
        gl.DepthMask(GL_FALSE);
        // Whole quads in one colour rather than frames; the picture quads drawn later cover the
        // middle.
        gl.Begin(GL_QUADS);
        const GLfloat colour[4] = {border.color.r, border.color.g, border.color.b, border.color.a};
        gl.Color4fv(colour);
        for (const XImageCopy& copy : m_copies)
            for (int k = 4; k < 8; ++k)
                gl.Vertex2f(copy.points[k].x, copy.points[k].y);
        gl.End();
    }
    RenderStateGroup& render = *render_group();
    render.ClearBuffers();
    render.Apply();
    if (picture) {
        gl.Enable(GL_TEXTURE_2D);
        picture->bind_texture(device, ImageImportableC::BIND_CLAMP);
    } else {
        gl.Disable(GL_TEXTURE_2D);
    }

    const Vec2C whole[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Reset on every draw, or the region of an earlier selection would remain once the selection
    // returns to -1.
    std::copy(whole, whole + 4, m_tex);
    // Region corners are pixels with y from the picture's bottom row, as its rows are stored and
    // as texture coordinates count.
    auto* maps = dynamic_cast<MapListImportableC*>(maps_importable);
    // A selection of -1 means the whole picture. A region also needs the picture, whose size turns
    // pixels into texture coordinates: corner (160, 120) of a 640 by 480 picture becomes (0.25,
    // 0.25).
    if (maps && m_selection != -1 && picture) {
        uint16_t c[8] = {};
        maps->get_map_corners(uint16_t(m_selection), c);
        for (int k = 0; k < 4; ++k)
            m_tex[k] = {float(c[2 * k]) / picture->get_image_width(), float(c[2 * k + 1]) / picture->get_image_height()};
    }

    gl.Hint(GL_PERSPECTIVE_CORRECTION_HINT, GL_FASTEST);
    gl.Begin(GL_QUADS);
    // The copies share the texture coordinates and differ in corners and colour, so one Begin and
    // End pair holds them all.
    for (const XImageCopy& copy : m_copies) {
        const GLfloat colour[4] = {copy.colour.r, copy.colour.g, copy.colour.b, copy.colour.a};
        gl.Color4fv(colour);
        for (int k = 0; k < 4; ++k) {
            gl.TexCoord2f(m_tex[k].x, m_tex[k].y);
            gl.Vertex2f(copy.points[k].x, copy.points[k].y);
        }
    }
    gl.End();
    gl.Disable(GL_TEXTURE_2D);
    // Back to OpenGL's default winding, so that later drawing does not inherit the clockwise
    // setting.
    gl.FrontFace(GL_CCW);
}
