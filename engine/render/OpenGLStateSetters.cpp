// The OpenGL renderer's render-state setters: each writes its OpenGL state whole from the state
// it is given (nothing is compared with what is set), except where a capability is missing or a
// texture unit is claimed. A null state, of a type that has none, sets nothing.

#include "engine/core/Light.h"
#include "engine/core/Texture.h"
#include "engine/render/CgFXState.h"
#include "engine/render/GLExtensions.h"
#include "engine/render/LightState.h"
#include "engine/render/OpenGLRenderer.h"
#include "engine/render/TextureState.h"
#include "engine/render/ValueStates.h"

#include <algorithm>
#include <span>

namespace Vesk {

namespace {

// The OpenGL constant of an enumerator, or nothing for a value past the table's end, which a
// stored state may hold: the call it belongs to is then left out.
template <class T, std::size_t N>
bool Lookup(const T (&table)[N], std::int32_t value, T& out)
{
    // out is written only on success, so callers may pass an uninitialised variable as long as
    // they use it only behind the test. With a table of two entries, 0 and 1 pass while -1 and 2
    // are refused.
    if (value < 0 || static_cast<std::size_t>(value) >= N) return false;
    out = table[value];
    return true;
}

// The stored value is the index, so the order of the entries in these tables is fixed. The source
// and destination tables differ: index 2 is GL_DST_COLOR here and GL_SRC_COLOR in the other.
constexpr GLenum kSourceBlend[] = {GL_ZERO,          GL_ONE,          GL_DST_COLOR,
                                   GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
                                   GL_DST_ALPHA,     GL_ONE_MINUS_DST_ALPHA, GL_SRC_ALPHA_SATURATE};
constexpr GLenum kDestinationBlend[] = {GL_ZERO,      GL_ONE,       GL_SRC_COLOR,           GL_ONE_MINUS_SRC_COLOR,
                                        GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA};
constexpr GLenum kCompare[] = {GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
constexpr GLenum kFrontFace[] = {GL_CCW, GL_CW};
constexpr GLenum kCullFace[] = {GL_FRONT, GL_BACK};
constexpr GLenum kFogMode[] = {GL_LINEAR, GL_EXP, GL_EXP2};
constexpr GLenum kQualityHint[] = {GL_FASTEST, GL_NICEST};  // fog apply, texture correction
constexpr GLenum kShadeModel[] = {GL_FLAT, GL_SMOOTH};
constexpr GLint kApplyMode[] = {GL_REPLACE, GL_DECAL, GL_MODULATE, GL_BLEND, GL_ADD, GL_COMBINE_ARB};
constexpr GLint kCombineFunction[] = {GL_REPLACE,         GL_MODULATE,        GL_ADD,          GL_ADD_SIGNED_ARB,
                                      GL_SUBTRACT_ARB,    GL_INTERPOLATE_ARB, GL_DOT3_RGB_EXT, GL_DOT3_RGBA_EXT};
constexpr GLint kCombineSource[] = {GL_TEXTURE, GL_PRIMARY_COLOR_ARB, GL_CONSTANT_ARB, GL_PREVIOUS_ARB};
constexpr GLint kCombineOperand[] = {GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
// OpenGL accepts no combine scale other than these three.
constexpr GLfloat kCombineScale[] = {1.0f, 2.0f, 4.0f};
constexpr GLint kMagFilter[] = {GL_NEAREST, GL_LINEAR};

// The sixteen combine settings in the texture's field order, and which table each one reads.
enum class CombineTable { FUNCTION, SOURCE, OPERAND, SCALE };
constexpr struct {
    GLenum name;
    CombineTable table;
} kCombineSettings[Texture::COMBINE_FIELDS] = {
    {GL_COMBINE_RGB_ARB, CombineTable::FUNCTION},   {GL_COMBINE_ALPHA_ARB, CombineTable::FUNCTION},
    {GL_SOURCE0_RGB_ARB, CombineTable::SOURCE},     {GL_SOURCE1_RGB_ARB, CombineTable::SOURCE},
    {GL_SOURCE2_RGB_ARB, CombineTable::SOURCE},     {GL_SOURCE0_ALPHA_ARB, CombineTable::SOURCE},
    {GL_SOURCE1_ALPHA_ARB, CombineTable::SOURCE},   {GL_SOURCE2_ALPHA_ARB, CombineTable::SOURCE},
    {GL_OPERAND0_RGB_ARB, CombineTable::OPERAND},   {GL_OPERAND1_RGB_ARB, CombineTable::OPERAND},
    {GL_OPERAND2_RGB_ARB, CombineTable::OPERAND},   {GL_OPERAND0_ALPHA_ARB, CombineTable::OPERAND},
    {GL_OPERAND1_ALPHA_ARB, CombineTable::OPERAND}, {GL_OPERAND2_ALPHA_ARB, CombineTable::OPERAND},
    {GL_RGB_SCALE_ARB, CombineTable::SCALE},        {GL_ALPHA_SCALE, CombineTable::SCALE},
};
// These indices name the first two rows of kCombineSettings and have to move with them.
enum : std::int32_t { COMBINE_FUNC_RGB = 0, COMBINE_FUNC_ALPHA = 1 };

void Enable(GLenum capability, bool on)
{
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
}

// Wrapping the array in a struct lets With return it by value. The temporary lives until the end
// of the OpenGL call that reads its v, and no pointer to it may be kept longer.
struct Rgba {
    GLfloat v[4];
};
Rgba With(const ColorRGB& c, float a) { return {{c.r, c.g, c.b, a}}; }
// As a light position, w of 0 makes a direction, infinitely far away, and w of 1 makes a point.
Rgba With(const Vector3& p, float w) { return {{p.x, p.y, p.z, w}}; }

// OpenGL takes shininess and spot exponents in [0, 128] and drops any other value.
GLfloat ExponentOf(float fraction) { return std::clamp(fraction * 128.0f, 0.0f, 128.0f); }

}  // namespace

void OpenGLRenderer::SetAlphaState(AlphaState* state)
{
    if (!state) return;
    GLenum source, destination, compare;
    Enable(GL_BLEND, state->blendEnabled);
    // One call sets both factors, so both must be found in their tables. If either is out of
    // range, blending is still switched on, but with the pair of factors set earlier.
    if (state->blendEnabled && Lookup(kSourceBlend, state->srcBlend, source) &&
        Lookup(kDestinationBlend, state->dstBlend, destination))
        glBlendFunc(source, destination);
    Enable(GL_ALPHA_TEST, state->testEnabled);
    if (state->testEnabled && Lookup(kCompare, state->test, compare)) glAlphaFunc(compare, state->reference);
}

void OpenGLRenderer::SetDitherState(DitherState* state)
{
    if (state) Enable(GL_DITHER, state->enabled);
}

// Winding and face are written even when culling is off, so they are already in place when
// something else turns it on.
void OpenGLRenderer::SetCullState(CullState* state)
{
    if (!state) return;
    GLenum front, face;
    Enable(GL_CULL_FACE, state->enabled);
    if (Lookup(kFrontFace, state->frontFace, front)) glFrontFace(front);
    // A mirrored pass turns the winding round, so it culls the other face.
    if (Lookup(kCullFace, state->cullFace, face)) glCullFace(!reflecting ? face : face == GL_BACK ? GL_FRONT : GL_BACK);
}

void OpenGLRenderer::SetFogState(FogState* state)
{
    if (!state) return;
    Enable(GL_FOG, state->enabled);
    // With fog off its parameters are left alone, as they have no effect until a later state turns
    // it on and writes them again.
    if (!state->enabled) return;
    // Start and end count only in the linear mode and density only in the exponential ones. All
    // are written, so a change of mode finds no values of an earlier state.
    glFogf(GL_FOG_START, state->start);
    glFogf(GL_FOG_END, state->end);
    glFogfv(GL_FOG_COLOR, With(state->color, 1.0f).v);
    glFogf(GL_FOG_DENSITY, state->density);
    GLenum mode, hint;
    if (Lookup(kFogMode, state->densityFunction, mode)) glFogi(GL_FOG_MODE, static_cast<GLint>(mode));
    if (Lookup(kQualityHint, state->applyFunction, hint)) glHint(GL_FOG_HINT, hint);
}

void OpenGLRenderer::SetLightState(LightState* state)
{
    if (!state) return;
    const std::int32_t n = state->GetQuantity();
    bool anyOn = false;
    for (std::int32_t j = 0; j < n; ++j) anyOn = anyOn || (state->GetLight(j) && state->GetLight(j)->on);
    // Mode 1 is what DrawBumpMap sets for both of its passes, which must be unlit. A state whose
    // lights are all missing or off is treated the same way. The single lights keep their
    // settings, which have no effect while lighting is off.
    if (lightMode == 1 || !anyOn) {
        glDisable(GL_LIGHTING);
        return;
    }
    glEnable(GL_LIGHTING);
    const Rgba black{{0.0f, 0.0f, 0.0f, 1.0f}};
    bool separate = false;
    for (std::int32_t j = 0; j < n; ++j) {
        // Slot j of the state is OpenGL light j, so a gap in the state leaves that light disabled
        // instead of moving the later ones down.
        const GLenum id = GL_LIGHT0 + static_cast<GLenum>(j);
        const Light* light = state->GetLight(j);
        if (!light || !light->on) {
            glDisable(id);
            continue;
        }
        const std::int32_t kind = light->GetLightKind();
        // An ambient light takes no OpenGL light source: its colour becomes the model ambient.
        // With two of them switched on, the one in the later slot wins.
        if (kind == Light::AMBIENT) {
            glLightModelfv(GL_LIGHT_MODEL_AMBIENT, With(light->ambient, 1.0f).v);
            glDisable(id);
            continue;
        }
        glEnable(id);
        // The gloss map's two passes split the light here. Mode 2 blacks out ambient and diffuse
        // so only the specular part is drawn, mode 3 blacks out specular, and other modes that get
        // this far keep all three.
        glLightfv(id, GL_AMBIENT, (lightMode == 2 ? black : With(light->ambient, 1.0f)).v);
        // Intensity scales the diffuse colour alone: a diffuse of 0.8 at intensity 0.5 is sent as
        // 0.4, while ambient and specular go unscaled.
        glLightfv(id, GL_DIFFUSE, (lightMode == 2 ? black : With(light->diffuse * light->intensity, 1.0f)).v);
        glLightfv(id, GL_SPECULAR, (lightMode == 3 ? black : With(light->specular, 1.0f)).v);
        // OpenGL divides by constant + linear * d + quadratic * d * d. The values 1, 0 and 0 make
        // that 1 at every distance, so a light that does not attenuate keeps its full strength.
        glLightf(id, GL_CONSTANT_ATTENUATION, light->attenuate ? light->constant : 1.0f);
        glLightf(id, GL_LINEAR_ATTENUATION, light->attenuate ? light->linear : 0.0f);
        glLightf(id, GL_QUADRATIC_ATTENUATION, light->attenuate ? light->quadratic : 0.0f);
        // In the space of the model-view matrix in force: the view, for states applied per mesh.
        if (const auto* directional = As<DirectionalLight>(light))
            glLightfv(id, GL_POSITION, With(-directional->Direction(), 0.0f).v);
        else if (const auto* point = As<PointLight>(light))
            glLightfv(id, GL_POSITION, With(point->location, 1.0f).v);
        if (const auto* spot = As<SpotLight>(light)) {
            glLightf(id, GL_SPOT_CUTOFF, spot->angle);
            glLightfv(id, GL_SPOT_DIRECTION, With(spot->Direction(), 0.0f).v);
            // An exponent of 0.5 is sent as 64, and one of 2 would be 256 and is clamped to 128.
            glLightf(id, GL_SPOT_EXPONENT, ExponentOf(spot->exponent));
        } else {
            // The same OpenGL light may have been a spot under an earlier state, so the cone has
            // to be undone: a cutoff of 180 degrees is OpenGL's value for shining in all
            // directions.
            const GLfloat down[3] = {0.0f, 0.0f, -1.0f};
            glLightf(id, GL_SPOT_CUTOFF, 180.0f);
            glLightfv(id, GL_SPOT_DIRECTION, down);
            glLightf(id, GL_SPOT_EXPONENT, 0.0f);
        }
        // OpenGL has one colour control for all lights, so a single light that asks for specular
        // after texturing switches it for the whole state.
        separate = separate || light->specularAfterTexture;
    }
    if (separateSpecular)
        glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, separate ? GL_SEPARATE_SPECULAR_COLOR : GL_SINGLE_COLOR);
    // Lights of an earlier, longer state would otherwise stay on. With three lights in this state,
    // the loop starts at light 3, the fourth.
    for (std::int32_t j = n; j < LightState::SLOT_QUANTITY; ++j) glDisable(GL_LIGHT0 + static_cast<GLenum>(j));
}

void OpenGLRenderer::SetMaterialState(MaterialState* state)
{
    if (!state) return;
    // The state's alpha reads as a transparency: OpenGL gets 1 - alpha.
    const float alpha = 1.0f - state->alpha;
    // A stored alpha of 0.25 arrives as 0.75 in the colours below. OpenGL takes the alpha of a lit
    // vertex from the diffuse material, so that is the one blending sees.
    glMaterialfv(GL_FRONT, GL_EMISSION, With(state->emissive, 1.0f).v);
    glMaterialfv(GL_FRONT, GL_AMBIENT, With(state->ambient, alpha).v);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, With(state->diffuse, alpha).v);
    glMaterialfv(GL_FRONT, GL_SPECULAR, With(state->specular, alpha).v);
    glMaterialf(GL_FRONT, GL_SHININESS, ExponentOf(state->shininess));
}

void OpenGLRenderer::SetPolygonOffsetState(PolygonOffsetState* state)
{
    if (!state) return;
    Enable(GL_POLYGON_OFFSET_FILL, state->fillEnabled);
    Enable(GL_POLYGON_OFFSET_LINE, state->lineEnabled);
    Enable(GL_POLYGON_OFFSET_POINT, state->pointEnabled);
    // OpenGL holds one scale and bias for fills, lines and points together, so they are written
    // once if at least one of the three is enabled.
    if (state->fillEnabled || state->lineEnabled || state->pointEnabled) glPolygonOffset(state->scale, state->bias);
}

void OpenGLRenderer::SetShadeState(ShadeState* state)
{
    GLenum model;
    if (state && Lookup(kShadeModel, state->shade, model)) glShadeModel(model);
}

void OpenGLRenderer::SelectTextureUnit(std::int32_t unit)
{
    // With a single unit the multitexture entry point may not exist, and there is nothing to
    // select.
    if (textureUnitCount > 1) glExtensions.glActiveTextureARB(GL_TEXTURE0_ARB + static_cast<GLenum>(unit));
}

// This switches texturing off on whichever unit is active; the argument serves only for the claim
// test. The caller must have selected that unit first.
void OpenGLRenderer::DisableTextureUnit(std::int32_t unit)
{
    if (!IsTextureUnitClaimed(*this, unit)) glDisable(GL_TEXTURE_2D);
}

void OpenGLRenderer::SetTextureState(TextureState* state)
{
    if (!state) return;
    // A state with no textures is not ignored like a null one: it disables each unit that is not
    // claimed.
    const bool any = state->GetQuantity() > 0;
    // The entry point is resolved once here instead of at each step of the loop.
    const auto select = textureUnitCount > 1 ? glExtensions.glActiveTextureARB.resolve() : nullptr;
    for (std::int32_t u = 0; u < textureUnitCount; ++u) {
        if (select) select(GL_TEXTURE0_ARB + static_cast<GLenum>(u));
        Texture* texture = any ? state->GetTexture(u) : nullptr;
        if (!texture) {
            DisableTextureUnit(u);
            continue;
        }
        glEnable(GL_TEXTURE_2D);
        ApplyTexture(u, *texture);
    }
    // Unit 0 is left active for code that does not select a unit itself. DrawProjectedTexture,
    // which works on another unit, selects it again after drawing.
    if (select) select(GL_TEXTURE0_ARB);
}

void OpenGLRenderer::ApplyTexture(std::int32_t unit, Texture& texture)
{
    // Without a picture bound the unit would show whatever the last mesh bound.
    std::uint8_t created = 0;
    Image* image = texture.GetImage();
    // A result other than 0 counts as a failed bind. The unit is then switched off unless it is
    // claimed.
    if (!image || image->BindForDraw(created) != 0) {
        DisableTextureUnit(unit);
        return;
    }
    // Wrapping, filter and border belong to the texture object and last with it, so they are
    // written only when the bind reports a new one. The environment settings below belong to the
    // unit, which textures share, and are written each time.
    if (created) SetTextureParameters(texture);

    GLenum hint;
    if (Lookup(kQualityHint, texture.correction, hint)) glHint(GL_PERSPECTIVE_CORRECTION_HINT, hint);
    GLint mode;
    // Without the capability OpenGL would reject GL_ADD and keep the previous mode, so the unit is
    // switched off and adds nothing.
    if (texture.apply == Texture::AM_ADD && !envAdd) {
        glDisable(GL_TEXTURE_2D);
    } else if (texture.apply == Texture::AM_COMBINE) {
        ApplyCombine(texture);
    } else if (Lookup(kApplyMode, texture.apply, mode)) {
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, mode);
    }
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, With(texture.blendColor, 0.0f).v);

    // Coordinate generation stays on in a unit until it is turned off, so a plain texture clears
    // what a sphere map may have left there. A sphere map needs only S and T, and other values of
    // envmap change nothing.
    if (texture.envmap == Texture::EM_NONE) {
        for (GLenum coordinate : {GL_TEXTURE_GEN_Q, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T})
            glDisable(coordinate);
    } else if (texture.envmap == Texture::EM_SPHERE) {
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glEnable(GL_TEXTURE_GEN_S);
        glEnable(GL_TEXTURE_GEN_T);
    }
}

void OpenGLRenderer::SetTextureParameters(const Texture& texture)
{
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_PRIORITY, texture.priority);
    const GLint border = borderClamp ? GL_CLAMP_TO_BORDER_ARB : GL_CLAMP;
    // Indexed by uvMode, with the S mode first: a uvMode of 1 clamps S and repeats T. A value
    // outside the five rows leaves both wrap modes as they are.
    const GLint wrap[][2] = {{GL_CLAMP, GL_CLAMP}, {GL_CLAMP, GL_REPEAT}, {GL_REPEAT, GL_CLAMP},
                             {GL_REPEAT, GL_REPEAT}, {border, border}};
    if (texture.uvMode >= 0 && texture.uvMode < static_cast<std::int32_t>(std::size(wrap))) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap[texture.uvMode][0]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap[texture.uvMode][1]);
    }
    GLint filter;
    // Only the magnifying filter is chosen here; the minifying one is not touched.
    if (Lookup(kMagFilter, texture.filter, filter)) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, With(texture.borderColor, 0.0f).v);
}

void OpenGLRenderer::ApplyCombine(const Texture& texture)
{
    if (!envCombine) {
        glDisable(GL_TEXTURE_2D);
        return;
    }
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB);
    const auto isDot3 = [](std::int32_t f) { return f == Texture::ACF_DOT3_RGB || f == Texture::ACF_DOT3_RGBA; };
    // OpenGL has no dot product as an alpha function, so one there is always refused; the RGBA
    // form, set as the colour function, writes alpha by itself. A dot product for colour needs the
    // dot3 capability. In the refused cases the unit is switched off instead of drawing with half
    // of its settings.
    if (isDot3(texture.combine[COMBINE_FUNC_ALPHA]) || (isDot3(texture.combine[COMBINE_FUNC_RGB]) && !dot3)) {
        glDisable(GL_TEXTURE_2D);
        return;
    }
    for (std::int32_t i = 0; i < Texture::COMBINE_FIELDS; ++i) {
        // Each field is translated through the table named in its row: field 2 is
        // GL_SOURCE0_RGB_ARB, and a value of 3 there sets GL_PREVIOUS_ARB. A value outside its
        // table skips that one setting and the rest still go through.
        const std::int32_t value = texture.combine[i];
        const GLenum name = kCombineSettings[i].name;
        GLint setting;
        GLfloat scale;
        switch (kCombineSettings[i].table) {
        case CombineTable::FUNCTION:
            if (Lookup(kCombineFunction, value, setting)) glTexEnvi(GL_TEXTURE_ENV, name, setting);
            break;
        case CombineTable::SOURCE:
            if (Lookup(kCombineSource, value, setting)) glTexEnvi(GL_TEXTURE_ENV, name, setting);
            break;
        case CombineTable::OPERAND:
            if (Lookup(kCombineOperand, value, setting)) glTexEnvi(GL_TEXTURE_ENV, name, setting);
            break;
        case CombineTable::SCALE:
            if (Lookup(kCombineScale, value, scale)) glTexEnvf(GL_TEXTURE_ENV, name, scale);
            break;
        }
    }
}

void OpenGLRenderer::SetVertexColorState(VertexColorState*)
{
    // The colour array alone governs vertex colours.
}

void OpenGLRenderer::SetWireframeState(WireframeState* state)
{
    if (state) glPolygonMode(GL_FRONT_AND_BACK, state->enabled ? GL_LINE : GL_FILL);
}

void OpenGLRenderer::SetZBufferState(ZBufferState* state)
{
    if (!state) return;
    GLenum compare = GL_ALWAYS;
    Enable(GL_DEPTH_TEST, state->enabled);
    // With the test disabled, the lookup is skipped and GL_ALWAYS is written. With it enabled, a
    // value outside the table leaves the earlier comparison in force.
    if (!state->enabled || Lookup(kCompare, state->compare, compare)) glDepthFunc(compare);
    // Written even when the test is off, though OpenGL stores no depth then; it counts as soon as
    // a later call enables the test.
    glDepthMask(state->writable ? GL_TRUE : GL_FALSE);
}

// Null is not ignored here as it is in the other setters: it clears the effect of an earlier
// state. No OpenGL call is made.
void OpenGLRenderer::SetCgFXState(CgFXState* state)
{
    // The mesh draw runs the effect's passes; a state without an effect counts as none.
    currentCgFX = state && state->GetEffect() ? state : nullptr;
}

void OpenGLRenderer::ReleaseTexture(Texture* texture)
{
    if (!texture || texture->rendererHandle == 0) return;
    const GLuint name = texture->rendererHandle;
    glDeleteTextures(1, &name);
    // A handle of 0 means the texture has no OpenGL name, so releasing it a second time does
    // nothing.
    texture->rendererHandle = 0;
}

}  // namespace Vesk
