// Before any OpenGL header: the blur calls 2.0 entry points, which the system's libGL exports.
#define GL_GLEXT_PROTOTYPES
#include "modules/blurplugin/BlurEffectC.h"

#include "kit/gl/GLEntryC.h"
#include "modules/stock/SavedGlState.h"
#include "modules/stock/StockEffectDescC.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// The assembly-program entry points, which the window system's lookup hands out.
constexpr const char* kFragmentPrograms = "GL_ARB_fragment_program";
GLProcC<void(GLsizei, GLuint*)> gen_programs{"glGenProgramsARB", kFragmentPrograms};
GLProcC<void(GLsizei, const GLuint*)> delete_programs{"glDeleteProgramsARB", kFragmentPrograms};
GLProcC<void(GLenum, GLuint)> bind_program{"glBindProgramARB", kFragmentPrograms};
GLProcC<void(GLenum, GLenum, GLsizei, const void*)> program_string{"glProgramStringARB", kFragmentPrograms};
GLProcC<void(GLenum, GLenum, GLint*)> get_program{"glGetProgramivARB", kFragmentPrograms};
GLProcC<void(GLenum, GLuint, const GLfloat*)> local_parameter{"glProgramLocalParameter4fvARB", kFragmentPrograms};

// Local parameters of the blur's programs: the frame (texel per pixel and the view's origin), the
// pass's step, then the normalised weights, four to a parameter.
enum : GLuint { LOCAL_FRAME = 0, LOCAL_STEP = 1, LOCAL_WEIGHTS = 2 };

// A pass of `taps` texels either side, unrolled. An assembly program rather than GLSL: the GLSL
// compiler alone would hold some 7 MB of the driver's for the process's life. Each pixel reads
// the texel under it (its window position within the view), so texture matrix and coordinate
// generation play no part and a pass moves nothing.
std::string PassProgram(int taps)
{
    std::string text = "!!ARBfp1.0\n"
                       "PARAM frame = program.local[0];\n"
                       "PARAM step = program.local[1];\n"
                       "TEMP base, at, sum, a, b;\n"
                       "MAD base, fragment.position.xyxy, frame.xyxy, frame.zwzw;\n"
                       "TEX sum, base, texture[0], 2D;\n"
                       "MUL sum, sum, program.local[2].xxxx;\n";
    for (int i = 1; i <= taps; ++i) {
        const std::string n = std::to_string(i);
        const char lane = "xyzw"[i % 4];
        text += "MAD at, step, {" + n + ", " + n + ", 0, 0}, base;\n"
                "TEX a, at, texture[0], 2D;\n"
                "MAD at, step, {-" + n + ", -" + n + ", 0, 0}, base;\n"
                "TEX b, at, texture[0], 2D;\n"
                "ADD a, a, b;\n"
                "MAD sum, a, program.local[" + std::to_string(LOCAL_WEIGHTS + i / 4) + "]." +
                std::string(4, lane) + ", sum;\n";
    }
    return text + "MOV result.color, sum;\nEND\n";
}

GLuint BuildProgram(int taps)
{
    GLuint program = 0;
    gen_programs(1, &program);
    bind_program(GL_FRAGMENT_PROGRAM_ARB, program);
    const std::string text = PassProgram(taps);
    program_string(GL_FRAGMENT_PROGRAM_ARB, GL_PROGRAM_FORMAT_ASCII_ARB, static_cast<GLsizei>(text.size()),
                       text.data());
    GLint error_at = 0; // stays 0 where the driver knows no such programs
    glGetIntegerv(GL_PROGRAM_ERROR_POSITION_ARB, &error_at);
    if (error_at != -1) {
        delete_programs(1, &program);
        return 0;
    }
    return program;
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
    for (unsigned program : m_programs)
        if (program)
            delete_programs(1, &program);
    if (m_texture)
        glDeleteTextures(1, &m_texture);
    forget_gl();
}

void BlurEffectC::forget_gl()
{
    m_programs.fill(0);
    m_failed.fill(false);
    m_texture = 0;
    m_texture_width = m_texture_height = 0;
}

void BlurEffectC::initialize(int32_t, DeviceSetC*, TimeBaseC*)
{
    // The device has (re)started: names from an earlier context mean nothing in this one.
    forget_gl();
}

unsigned BlurEffectC::program(int taps)
{
    if (!m_programs[taps] && !m_failed[taps]) {
        m_programs[taps] = BuildProgram(taps);
        m_failed[taps] = !m_programs[taps]; // drawn as nothing, not tried again every frame
    }
    return m_programs[taps];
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
    if (taps < 1)
        return;

    // A GLSL program in use would take the place of the blur's; neither binding is attribute state.
    GLint previous_glsl = 0, previous_program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &previous_glsl);
    get_program(GL_FRAGMENT_PROGRAM_ARB, GL_PROGRAM_BINDING_ARB, &previous_program);
    const unsigned pass = program(taps);
    if (!pass) {
        bind_program(GL_FRAGMENT_PROGRAM_ARB, static_cast<GLuint>(previous_program));
        return;
    }
    SavedGlState saved;
    glUseProgram(0);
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

    glEnable(GL_FRAGMENT_PROGRAM_ARB);
    bind_program(GL_FRAGMENT_PROGRAM_ARB, pass);
    const float texel_x = 1.0f / pixels.width, texel_y = 1.0f / pixels.height;
    const GLfloat frame[4] = {texel_x, texel_y, -pixels.x * texel_x, -pixels.y * texel_y};
    local_parameter(GL_FRAGMENT_PROGRAM_ARB, LOCAL_FRAME, frame);
    // The Gaussian's weights, normalised so that the taps sum to one.
    const double sigma = std::max(radius_px * 0.5, 0.5);
    const double k = -0.5 / (sigma * sigma);
    float weights[(MAX_TAPS / 4 + 1) * 4] = {};
    double total = 1.0;
    for (int i = 1; i <= taps; ++i)
        total += 2.0 * std::exp(k * i * i);
    for (int i = 0; i <= taps; ++i)
        weights[i] = static_cast<float>(std::exp(k * i * i) / total);
    for (int i = 0; i <= taps / 4; ++i)
        local_parameter(GL_FRAGMENT_PROGRAM_ARB, LOCAL_WEIGHTS + i, weights + 4 * i);
    const GLfloat steps[2][4] = {{texel_x, 0.0f, 0.0f, 0.0f}, {0.0f, texel_y, 0.0f, 0.0f}};
    for (const GLfloat* step : steps) {
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, pixels.x, pixels.y, pixels.width, pixels.height);
        local_parameter(GL_FRAGMENT_PROGRAM_ARB, LOCAL_STEP, step);
        glRecti(-1, -1, 1, 1);
    }
    bind_program(GL_FRAGMENT_PROGRAM_ARB, static_cast<GLuint>(previous_program));
    glUseProgram(static_cast<GLuint>(previous_glsl));
}
