/*
 * Draws a moving colour field by computing a small RGBA image on the CPU for each render,
 * uploading it to one texture and stretching that over the viewport's layout rectangle. The
 * constructor adds the three parameters that render samples at the current tick. The texture is
 * created by the first render after construction or initialize, and later renders only replace its
 * texels.
 */
#include "modules/plasma/PlasmaEffectC.h"

#include "kit/core/TimeBaseC.h"
#include "modules/plasma/PlasmaField.h"
#include "modules/stock/SavedGlState.h"
#include "modules/stock/StockEffectDescC.h"

#include <GL/gl.h>

PlasmaEffectC::PlasmaEffectC()
{
    // Speed in phase units per second (0 holds the field); both colours may be animated.
    m_group->add_param(FloatParamC::create_new(m_group, "Speed", 1.0f, PARAM_SPEED, 1, true, -20.0f, 20.0f, 0.01f));
    m_group->add_param(ColorParamC::create_new(m_group, "Colour A", RgbaC(0.05f, 0.1f, 0.45f, 1.0f), PARAM_COLOUR_A, 0x10, true));
    m_group->add_param(ColorParamC::create_new(m_group, "Colour B", RgbaC(1.0f, 0.65f, 0.1f, 1.0f), PARAM_COLOUR_B, 0x10, true));
}

// Texture names belong to an OpenGL context, so it must be current here if a texture was made.
PlasmaEffectC::~PlasmaEffectC()
{
    if (m_texture)
        glDeleteTextures(1, &m_texture);
}

void PlasmaEffectC::initialize(int32_t, DeviceSetC*, TimeBaseC*)
{
    // The device has (re)started: a texture name from an earlier context means nothing here.
    m_texture = 0;
}

void PlasmaEffectC::render(int32_t ticks, DeviceSetC* devices, TimeBaseC* time_base)
{
    ViewportC* viewport = find_viewport(devices);
    if (!viewport)
        return;
    // Kept in the member because hit_test and get_bbox answer from it between renders.
    m_box = viewport->get_layout();
    const double seconds = time_base ? time_base->from_ticks(ticks, 1.0) : 0.0;
    float speed = 0.0f;
    RgbaC colour_a, colour_b;
    param<FloatParamC>(PARAM_SPEED)->get_val(ticks, speed);
    param<ColorParamC>(PARAM_COLOUR_A)->get_val(ticks, colour_a);
    param<ColorParamC>(PARAM_COLOUR_B)->get_val(ticks, colour_b);
    m_field.resize(std::size_t(FIELD_SIZE) * FIELD_SIZE * 4);
    // The phase comes from the tick alone, not from earlier frames: 10 seconds at speed 2 give 20.
    // Without a time base it stays 0.
    fill_plasma(seconds * speed, colour_a, colour_b, FIELD_SIZE, m_field.data());

    // Must precede the first state change; its destructor restores everything when render returns.
    SavedGlState saved;

    const Rect2C& box = m_box;
    viewport->set_ortho(box, box.min.x, box.max.x, box.max.y, box.min.y, -1.0f, 1.0f);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glDisable(GL_ALPHA_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_2D);
    // m_field is tightly packed, and a row length left by other code would make OpenGL read it
    // with the wrong stride.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    if (!m_texture) {
        glGenTextures(1, &m_texture);
        glBindTexture(GL_TEXTURE_2D, m_texture);
        // The default minifying filter expects mipmaps, and without them the texture would be
        // incomplete and not applied.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // With the default repeat, linear filtering would blend opposite edges along the border.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, FIELD_SIZE, FIELD_SIZE, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     m_field.data());
    } else {
        glBindTexture(GL_TEXTURE_2D, m_texture);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, FIELD_SIZE, FIELD_SIZE, GL_RGBA, GL_UNSIGNED_BYTE,
                        m_field.data());
    }
    // Replacing ignores the current vertex colour, so the blend uses the alpha computed from the
    // two colours.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(box.min.x, box.min.y);
    glTexCoord2f(1, 0);
    glVertex2f(box.max.x, box.min.y);
    glTexCoord2f(1, 1);
    glVertex2f(box.max.x, box.max.y);
    glTexCoord2f(0, 1);
    glVertex2f(box.min.x, box.max.y);
    glEnd();
}
