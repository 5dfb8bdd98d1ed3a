// The OpenGL renderer's capabilities, the state it starts every frame from, and the clears.

#include "engine/render/OpenGLRenderer.h"

#include "engine/render/GLExtensions.h"

#include <algorithm>

namespace Vesk {

constinit const TypeRecord OpenGLRenderer::TYPE("OpenGLRenderer", &Renderer::TYPE);

std::int32_t OpenGLRenderer::QueryCapabilities() { return QueryCapabilities(ReadGLDriverFacts()); }

// The order matters, as later answers rest on earlier ones: dot3Bump needs the unit count and both
// combine answers, and blendColor needs stencil.
std::int32_t OpenGLRenderer::QueryCapabilities(const GLDriverFacts& facts)
{
    const auto has = [&](const char* name) { return ListHasExtension(facts.extensions, name); };
    const bool gl12 = VersionAtLeast(facts.version, 1, 2, 0);
    const bool gl13 = VersionAtLeast(facts.version, 1, 3, 0);

    separateSpecular = gl12 || has("GL_EXT_separate_specular_color");
    multitexture = gl13 || has("GL_ARB_multitexture");
    // A driver with 8 units gives 4 and one with 2 gives 2. At 1, SelectTextureUnit makes no
    // OpenGL call.
    textureUnitCount = multitexture ? std::min(facts.maxTextureUnits, 4) : 1;
    borderClamp = gl13 || has("GL_ARB_texture_border_clamp");
    envAdd = gl13 || has("GL_ARB_texture_env_add");
    envCombine = gl13 || has("GL_ARB_texture_env_combine");
    // Without combining, dot3 keeps the value it had, so dot3Bump tests envCombine again.
    if (envCombine) dot3 = gl13 || has("GL_EXT_texture_env_dot3");
    dot3Bump = envCombine && dot3 && textureUnitCount > 1;
    stencil = facts.stencilBits > 0;
    // Tied to the stencil because DrawPlanarReflection tests blendColor alone before it uses both.
    blendColor = stencil && has("GL_EXT_blend_color");
    pixelProgramVersion = has("GL_ARB_fragment_program") ? 10 : 0;
    vertexProgramVersion = has("GL_ARB_vertex_program") ? 9 : 0;
    return vertexProgramVersion;
}

void OpenGLRenderer::InitializeState()
{
    Renderer::InitializeState();
    glEnableClientState(GL_VERTEX_ARRAY);
    // OpenGL starts with a grey model ambient of 0.2, which would brighten every lit surface.
    // SetLightState writes this value again when it meets an ambient light.
    const GLfloat black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
    glDisable(GL_LINE_STIPPLE);
    // Keeps lighting right when the model-view matrix scales the normals.
    glEnable(GL_NORMALIZE);
}

void OpenGLRenderer::SetBackgroundColor(const ColorRGB& color)
{
    Renderer::SetBackgroundColor(color);
    glClearColor(color.r, color.g, color.b, 1.0f);
}

void OpenGLRenderer::Clear(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                           std::uint32_t mask)
{
    glDisable(GL_DITHER);
    // glClear ignores the viewport but obeys the scissor rectangle, so this is what confines the
    // clear.
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, width, height);
    // glClear also obeys the write masks: with depth writes left off by an earlier ZBufferState,
    // the depth buffer would keep its old contents. The stencil mask below is opened for the same
    // reason.
    if (mask & GL_DEPTH_BUFFER_BIT) {
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
    }
    if (mask & GL_STENCIL_BUFFER_BIT) glStencilMask(~0u);
    glClear(mask);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DITHER);
}

namespace {

constexpr std::uint32_t ALL_BUFFERS = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;

}  // namespace

void OpenGLRenderer::ClearColorBuffer(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
    Clear(x, y, width, height, GL_COLOR_BUFFER_BIT);
}

void OpenGLRenderer::ClearColorBuffer() { Clear(0, 0, GetWidth(), GetHeight(), GL_COLOR_BUFFER_BIT); }

void OpenGLRenderer::ClearDepthBuffer(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
    Clear(x, y, width, height, GL_DEPTH_BUFFER_BIT);
}

void OpenGLRenderer::ClearDepthBuffer() { Clear(0, 0, GetWidth(), GetHeight(), GL_DEPTH_BUFFER_BIT); }

void OpenGLRenderer::ClearStencilBuffer(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
    Clear(x, y, width, height, GL_STENCIL_BUFFER_BIT);
}

void OpenGLRenderer::ClearStencilBuffer() { Clear(0, 0, GetWidth(), GetHeight(), GL_STENCIL_BUFFER_BIT); }

void OpenGLRenderer::ClearBuffers(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
    Clear(x, y, width, height, ALL_BUFFERS);
}

void OpenGLRenderer::ClearBuffers() { Clear(0, 0, GetWidth(), GetHeight(), ALL_BUFFERS); }

}  // namespace Vesk
