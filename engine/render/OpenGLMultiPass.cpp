// The OpenGL renderer's multi-pass draws: planar shadows and reflections on the stencil buffer,
// gloss and bump maps in two passes each, and the projected texture. Each sets the renderer's
// pass flags for the length of its draw only.

#include "engine/geometry/TriMesh.h"
#include "engine/nodes/BumpMap.h"
#include "engine/nodes/GlossMap.h"
#include "engine/nodes/PlanarShadow.h"
#include "engine/nodes/ProjectedTexture.h"
#include "engine/render/GLExtensions.h"
#include "engine/render/OpenGLRenderer.h"

namespace Vesk {

namespace {

void DrawIfPresent(Renderer& renderer, Spatial* spatial)
{
    if (spatial) Spatial::DrawIfVisible(renderer, *spatial);
}

// The plane's own states, then the plane, without its programs.
void DrawPlane(Renderer& renderer, TriMesh* plane)
{
    if (!plane) return;
    ApplyRenderStates(renderer, plane->GetCollapsedStates());
    plane->DrawMesh(renderer);
}

void StencilEqual(std::int32_t value, GLenum pass)
{
    glStencilFunc(GL_EQUAL, value, ~0u);
    glStencilOp(GL_KEEP, GL_KEEP, pass);
}

void ColorMask(bool on)
{
    const GLboolean b = on ? GL_TRUE : GL_FALSE;
    glColorMask(b, b, b, b);
}

}  // namespace

void OpenGLRenderer::DrawPlanarShadow(PlanarShadow& node)
{
    TriMesh* plane = node.GetPlane();
    if (!stencil) {
        DrawIfPresent(*this, node.GetCaster());
        DrawIfPresent(*this, plane);
        return;
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    DrawIfPresent(*this, node.GetCaster());
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, node.GetStencilValue(), ~0u);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    glStencilMask(~0u);
    DrawPlane(*this, plane);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_BLEND);
}

void OpenGLRenderer::DrawPlanarReflection(PlanarReflection& node)
{
    TriMesh* plane = node.GetPlane();
    Spatial* reflected = node.GetReflected();
    if (!blendColor) {
        DrawIfPresent(*this, plane);
        DrawIfPresent(*this, reflected);
        return;
    }
    if (reflectionPass) {
        DrawIfPresent(*this, reflected);
        DrawPlane(*this, plane);
        return;
    }
    const std::int32_t value = node.GetStencilValue();
    // The plane's pixels marked, nothing drawn.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, value, ~0u);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    glStencilMask(~0u);
    ColorMask(false);
    glDepthMask(GL_FALSE);
    if (plane) plane->DrawMesh(*this);
    if (plane) ApplyRenderStates(*this, plane->GetCollapsedStates());

    // The plane's colour within its pixels, its depth pushed to the far value there.
    glDepthRange(1.0, 1.0);
    glDepthFunc(GL_ALWAYS);
    StencilEqual(value, GL_KEEP);
    glStencilMask(~0u);
    ColorMask(true);
    glDepthMask(GL_TRUE);
    if (plane) plane->DrawMesh(*this);
    glDepthFunc(GL_LESS);
    glDepthRange(0.0, 1.0);

    // The world plane and the reflection through it, in double precision.
    Vector3 n = node.GetNormal(), p = node.GetPointOnPlane();
    if (plane) {
        n = plane->WorldRotate() * n;
        p = plane->WorldRotate() * p * plane->WorldScale() + plane->WorldTranslate();
    }
    const double a = n.x, b = n.y, c = n.z, d = -(static_cast<double>(p.x) * a + static_cast<double>(p.y) * b +
                                                  static_cast<double>(p.z) * c);
    const GLdouble equation[4] = {a, b, c, d};
    const GLdouble reflection[16] = {// columns
                                     1 - 2 * a * a, -2 * a * b,    -2 * a * c,    0,
                                     -2 * a * b,    1 - 2 * b * b, -2 * b * c,    0,
                                     -2 * a * c,    -2 * b * c,    1 - 2 * c * c, 0,
                                     -2 * a * d,    -2 * b * d,    -2 * c * d,    1};
    glPushMatrix();
    glMultMatrixd(reflection);
    glClipPlane(GL_CLIP_PLANE0, equation);
    glEnable(GL_CLIP_PLANE0);
    reflecting = reflectionPass = 1;
    StencilEqual(value, GL_KEEP);
    ColorMask(true);
    DrawIfPresent(*this, reflected);  // mirrored, culled with the other face, within the plane
    reflecting = reflectionPass = 0;
    glDisable(GL_CLIP_PLANE0);
    glPopMatrix();

    // The plane over the reflection, weighted 1 - reflectance against reflectance.
    if (plane) ApplyRenderStates(*this, plane->GetCollapsedStates());
    glEnable(GL_BLEND);
    glExtensions.glBlendColorEXT(0.0f, 0.0f, 0.0f, node.GetReflectance());
    glBlendFunc(GL_ONE_MINUS_CONSTANT_ALPHA_EXT, GL_CONSTANT_ALPHA_EXT);
    StencilEqual(value, GL_INVERT);
    ColorMask(true);
    if (plane) plane->DrawMesh(*this);
    glDisable(GL_BLEND);
    glDisable(GL_STENCIL_TEST);
    DrawIfPresent(*this, reflected);
}

void OpenGLRenderer::DrawGlossMap(GlossMap& node)
{
    Spatial* child = node.GetSubject();
    AlphaState* alpha = node.GetAlphaState();
    const std::int32_t kept = lightMode;
    lightMode = 2;  // the specular pass
    DrawIfPresent(*this, child);
    if (alpha) {
        alpha->blendEnabled = 1;
        SetAlphaState(alpha);
    }
    const std::int32_t unit = ClaimTextureUnit(node.GetTextureUnit(), *this);
    SetTextureState(node.GetTextureState());
    lightMode = 3;  // the diffuse pass, blended over the specular one by the gloss alpha
    skipAlpha = 1;
    DrawIfPresent(*this, child);
    lightMode = kept;
    skipAlpha = 0;
    if (unit >= 0) ReleaseTextureUnit(*this, unit);
    if (alpha) {
        alpha->blendEnabled = 0;
        SetAlphaState(alpha);
    }
}

void OpenGLRenderer::DrawBumpMap(BumpMap& node)
{
    Spatial* child = node.GetSubject();
    if (!dot3Bump || bumpNode) {
        DrawIfPresent(*this, child);
        return;
    }
    AlphaState* alpha = node.GetAlphaState();
    const std::int32_t kept = lightMode;
    lightMode = 1;
    skipTexture = 1;
    bumpNode = &node;
    DrawIfPresent(*this, child);  // light vectors dotted with the normal map
    skipTexture = 0;
    bumpNode = nullptr;
    skipAlpha = 1;
    if (alpha) {
        alpha->blendEnabled = 1;
        SetAlphaState(alpha);
    }
    DrawIfPresent(*this, child);  // the base pass, unlit, multiplied in
    skipAlpha = 0;
    if (alpha) {
        alpha->blendEnabled = 0;
        SetAlphaState(alpha);
    }
    lightMode = kept;
}

void OpenGLRenderer::DrawProjectedTexture(ProjectedTexture& node)
{
    Camera* projector = node.GetProjector();
    TextureState* textures = node.GetTextureState();
    if (!projector || !textures) return;
    // The highest free unit; a renderer of one unit has none to claim and projects on unit 0.
    const bool claims = textureUnitCount > 1;
    const std::int32_t unit = claims ? ClaimTextureUnit(-1, *this) : 0;
    if (unit < 0) return;
    SelectTextureUnit(unit);

    const GLenum coordinates[4] = {GL_S, GL_T, GL_R, GL_Q};
    const GLenum generation[4] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q};
    for (int i = 0; i < 4; ++i) {
        GLfloat plane[4] = {0, 0, 0, 0};
        plane[i] = 1.0f;
        glTexGeni(coordinates[i], GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
        glTexGenfv(coordinates[i], GL_EYE_PLANE, plane);
        glEnable(generation[i]);
    }
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(0.5f, 0.5f, 0.0f);
    glScalef(0.5f, 0.5f, 1.0f);
    float nearPlane, farPlane, left, right, top, bottom;
    projector->GetFrustum(nearPlane, farPlane, left, right, top, bottom);
    glFrustum(left, right, bottom, top, nearPlane, farPlane);
    glMatrixMode(GL_MODELVIEW);

    textures->SetTexture(unit, node.GetTexture());
    SetTextureState(textures);
    DrawIfPresent(*this, node.GetSubject());

    SelectTextureUnit(unit);
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    for (int i = 3; i >= 0; --i) glDisable(generation[i]);
    SelectTextureUnit(0);
    if (claims) ReleaseTextureUnit(*this, unit);
}

}  // namespace Vesk
