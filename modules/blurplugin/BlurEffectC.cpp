// Before any OpenGL header: the blur calls the 2.0 entry points, which the system's libGL exports.
#define GL_GLEXT_PROTOTYPES
#include "modules/blurplugin/BlurEffectC.h"

#include "modules/stock/SavedGlState.h"
#include "modules/stock/StockEffectDescC.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>

namespace {

// Texel centres map to pixel centres exactly (nearest sampling, clamped), so a pass moves nothing.
const char* const kVertexShader = R"(#version 110
void main()
{
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_Position = gl_Vertex;
}
)";

const char* const kFragmentShader = R"(#version 110
uniform sampler2D image;
uniform vec2 step;
uniform float sigma;
uniform int taps;
void main()
{
    vec2 at = gl_TexCoord[0].xy;
    vec4 sum = texture2D(image, at);
    float total = 1.0;
    float k = -0.5 / (sigma * sigma);
    for (int i = 1; i <= taps; ++i) {
        float w = exp(k * float(i * i));
        vec2 offset = float(i) * step;
        sum += w * (texture2D(image, at + offset) + texture2D(image, at - offset));
        total += 2.0 * w;
    }
    gl_FragColor = sum / total;
}
)";

GLuint Compile(GLenum kind, const char* source)
{
    GLuint shader = glCreateShader(kind);
    if (!shader)
        return 0;
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

BlurEffectC::BlurEffectC()
{
    // The Gaussian's radius (about two standard deviations) in layout units; 0 leaves the frame.
    m_group->add_param(FloatParamC::create_new(m_group, "Radius", 4.0f, PARAM_RADIUS, 1, true, 0.0f, 200.0f, 0.1f));
}

BlurEffectC::~BlurEffectC()
{
    release_gl();
}

void BlurEffectC::release_gl()
{
    if (m_program)
        glDeleteProgram(m_program);
    if (m_texture)
        glDeleteTextures(1, &m_texture);
    forget_gl();
}

void BlurEffectC::forget_gl()
{
    m_program = 0;
    m_texture = 0;
    m_texture_width = m_texture_height = 0;
    m_failed = false;
}

void BlurEffectC::initialize(int32_t, DeviceSetC*, TimeBaseC*)
{
    // The device has (re)started: names from an earlier context mean nothing in this one.
    forget_gl();
    build_program();
}

bool BlurEffectC::build_program()
{
    if (m_program || m_failed)
        return m_program != 0;
    GLuint vertex = Compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint fragment = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
    GLuint program = vertex && fragment ? glCreateProgram() : 0;
    if (program) {
        glAttachShader(program, vertex);
        glAttachShader(program, fragment);
        glLinkProgram(program);
        GLint ok = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (ok != GL_TRUE) {
            glDeleteProgram(program);
            program = 0;
        }
    }
    // Attached shaders go with their program.
    if (vertex)
        glDeleteShader(vertex);
    if (fragment)
        glDeleteShader(fragment);
    if (!program) {
        m_failed = true; // no GLSL here: the blur draws nothing rather than retrying every frame
        return false;
    }
    m_program = program;
    m_step = glGetUniformLocation(program, "step");
    m_sigma = glGetUniformLocation(program, "sigma");
    m_taps = glGetUniformLocation(program, "taps");
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "image"), 0);
    glUseProgram(0);
    return true;
}

void BlurEffectC::render(int32_t ticks, DeviceSetC* devices, TimeBaseC*)
{
    ViewportC* viewport = find_viewport(devices);
    if (!viewport)
        return;
    m_box = viewport->get_layout();
    const PixelRectC pixels = viewport->get_box_pixels(m_box);
    if (pixels.width <= 0 || pixels.height <= 0 || m_box.width() == 0.0f)
        return;
    float radius = 0.0f;
    param<FloatParamC>(PARAM_RADIUS)->get_val(ticks, radius);
    // The radius scales with the layout, so the picture looks the same at every window size.
    const float radius_px = std::fabs(radius * pixels.width / m_box.width());
    const int taps = std::min(static_cast<int>(std::ceil(radius_px)), MAX_TAPS);
    if (taps < 1 || !build_program())
        return;

    GLint previous_program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &previous_program);
    SavedGlState saved;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    glViewport(pixels.x, pixels.y, pixels.width, pixels.height);
    glScissor(pixels.x, pixels.y, pixels.width, pixels.height);
    glEnable(GL_SCISSOR_TEST);
    for (GLenum state : {GL_DEPTH_TEST, GL_STENCIL_TEST, GL_BLEND, GL_ALPHA_TEST, GL_LIGHTING, GL_CULL_FACE, GL_FOG})
        glDisable(state);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    if (!m_texture)
        glGenTextures(1, &m_texture);
    glBindTexture(GL_TEXTURE_2D, m_texture);
    if (m_texture_width != pixels.width || m_texture_height != pixels.height) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pixels.width, pixels.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        m_texture_width = pixels.width;
        m_texture_height = pixels.height;
    }

    glUseProgram(m_program);
    glUniform1f(m_sigma, std::max(radius_px * 0.5f, 0.5f));
    glUniform1i(m_taps, taps);
    const float steps[2][2] = {{1.0f / pixels.width, 0.0f}, {0.0f, 1.0f / pixels.height}};
    for (const auto& step : steps) {
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, pixels.x, pixels.y, pixels.width, pixels.height);
        glUniform2f(m_step, step[0], step[1]);
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0);
        glVertex2f(-1, -1);
        glTexCoord2f(1, 0);
        glVertex2f(1, -1);
        glTexCoord2f(1, 1);
        glVertex2f(1, 1);
        glTexCoord2f(0, 1);
        glVertex2f(-1, 1);
        glEnd();
    }
    // The program is not part of the saved attributes.
    glUseProgram(static_cast<GLuint>(previous_program));
}
