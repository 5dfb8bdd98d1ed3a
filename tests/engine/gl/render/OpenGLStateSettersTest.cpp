// The thirteen setters on Mesa, each checked by reading the state back from the driver.

#include "engine/render/LightState.h"
#include "engine/render/TextureState.h"
#include "engine/render/ValueStates.h"
#include "engine/render/VidoZADOruzovuv.h"
#include "tests/engine/gl/render/GLFrame.h"
#include "tests/engine/gl/render/GLPictures.h"

#include <gtest/gtest.h>

#include <functional>

namespace Vesk {
namespace {

using Fixture::GLFrame;
using Floats4 = std::array<float, 4>;

// Holds the frame and the renderer the tests share, with helpers that read one light, the material
// or one texture unit back. A test fills a state object, hands it to a setter and compares what
// the driver reports. GoogleTest builds a new fixture for each test, so capability flags changed
// in one test do not reach the next.
class OpenGLStateSetters : public testing::Test {
protected:
    // A fatal failure here keeps the test body from running. The capabilities are queried up front
    // because the setters depend on the flags, and the tests switch some of them off.
    void SetUp() override
    {
        ASSERT_TRUE(frame);
        renderer->QueryCapabilities();
        ASSERT_EQ(renderer->textureUnitCount, 4);
    }
    // This catches values that OpenGL refuses: a refused call leaves the old state in place, which
    // a read-back alone could mistake for success.
    void TearDown() override { EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)); }

    // The array starts at zero because many parameters fill only part of it: a cutoff writes one
    // element and a spot direction three.
    static Floats4 LightFloats(int light, GLenum name)
    {
        Floats4 v{};
        glGetLightfv(GL_LIGHT0 + light, name, v.data());
        return v;
    }
    static Floats4 MaterialFloats(GLenum name)
    {
        Floats4 v{};
        glGetMaterialfv(GL_FRONT, name, v.data());
        return v;
    }
    // The environment belongs to the active unit, so the unit is selected for the query. Unit 0 is
    // active on return whatever was active before, and a caller that needs another unit must
    // select it again.
    static int EnvMode(int unit)
    {
        glActiveTexture(GL_TEXTURE0 + unit);
        GLint mode = 0;
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
        glActiveTexture(GL_TEXTURE0);
        return mode;
    }
    // Enabling 2D texturing is also per unit. Like EnvMode, this leaves unit 0 active.
    static bool UnitEnabled(int unit)
    {
        glActiveTexture(GL_TEXTURE0 + unit);
        const bool on = glIsEnabled(GL_TEXTURE_2D);
        glActiveTexture(GL_TEXTURE0);
        return on;
    }

    // Members are built in this order and destroyed in reverse, so the renderer is made after the
    // frame and released before it.
    GLFrame frame{16, 16};
    Pointer<OpenGLRenderer> renderer = new VidoZADOruzovuv(16, 16);
};

// The three lights take GL_LIGHT0 to GL_LIGHT2 in the order they are attached, and the checks
// below rely on those numbers.
TEST_F(OpenGLStateSetters, LightPositionsAreInEyeSpace)
{
    Pointer<PointLight> point = new PointLight;
    point->diffuse = {1.0f, 0.5f, 0.0f};
    // The intensity scales the colour before it is sent: (1, 0.5, 0) times 0.5 is (0.5, 0.25, 0).
    point->intensity = 0.5f;
    point->location = {4, 5, 6};
    Pointer<DirectionalLight> sun = new DirectionalLight;
    // This is the way the light travels. OpenGL wants the vector towards the light, so it is sent
    // negated, with w = 0.
    sun->Direction() = {0, 0, -1};
    Pointer<SpotLight> spot = new SpotLight;
    spot->location = {0, 0, 0};
    spot->Direction() = {0, 0, -1};
    spot->angle = 30.0f;
    // The exponent is multiplied by 128 before the limit applies: 2 gives 256, cut to 128.
    spot->exponent = 2.0f;  // 256 is out of OpenGL's range: it goes as 128
    Pointer<LightState> state = new LightState;
    for (Light* light : std::initializer_list<Light*>{point.Get(), sun.Get(), spot.Get()}) state->AttachLight(light);

    // A light left on from before, beyond the three in the state. The last loop expects it to be
    // off.
    glEnable(GL_LIGHT5);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // OpenGL transforms a light's position by the modelview matrix current when it is set, so the
    // matrix must be in place before SetLightState.
    glTranslatef(1, 2, 3);
    glRotatef(90, 0, 1, 0);  // the eye's x axis is the world's -z
    renderer->SetLightState(state.Get());

    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_EQ(LightFloats(0, GL_DIFFUSE), (Floats4{0.5f, 0.25f, 0.0f, 1.0f}));
    // (4, 5, 6) turned to (6, 5, -4), then moved by (1, 2, 3).
    const Floats4 position = LightFloats(0, GL_POSITION);
    const Floats4 expected{7, 7, -1, 1};
    // The comparison allows a small error because the cosine of 90 degrees need not come out as
    // exactly zero.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(position[i], expected[i], 1e-5f) << i;
    // With w = 0 the translation has no effect, and only the rotation shows.
    const Floats4 toSun = LightFloats(1, GL_POSITION);  // towards the light: (0, 0, 1) turned
    const Floats4 expectedSun{1, 0, 0, 0};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(toSun[i], expectedSun[i], 1e-5f) << i;
    // A cutoff of 180 is how OpenGL marks a light that shines in all directions.
    EXPECT_EQ(LightFloats(0, GL_SPOT_CUTOFF)[0], 180.0f);
    EXPECT_EQ(LightFloats(2, GL_SPOT_CUTOFF)[0], 30.0f);
    EXPECT_EQ(LightFloats(2, GL_SPOT_EXPONENT)[0], 128.0f);
    // Unlike the sun's vector, the spot direction is not negated: (0, 0, -1) turns to (-1, 0, 0).
    const Floats4 spotDirection = LightFloats(2, GL_SPOT_DIRECTION);
    EXPECT_NEAR(spotDirection[0], -1.0f, 1e-5f);
    EXPECT_NEAR(spotDirection[2], 0.0f, 1e-5f);
    for (int j = 0; j < 8; ++j) EXPECT_EQ(glIsEnabled(GL_LIGHT0 + j), j < 3) << j;
}

// Runs each light mode over two point lights, then a case with every light off and one where the
// first light is an AmbientLight.
TEST_F(OpenGLStateSetters, LightKindsAndModes)
{
    struct Case {
        const char* name;
        std::int32_t lightMode;
        bool ambientOnly, allOff;
        bool lighting;
        Floats4 ambient, diffuse, specular;  // of light 0 (light 1 for the ambient case)
    };
    const Floats4 black{0, 0, 0, 1};
    const Floats4 ambient{0.1f, 0.2f, 0.3f, 1}, diffuse{0.8f, 0.6f, 0.4f, 1}, specular{0.5f, 0.5f, 0.5f, 1};
    // Mode 1 turns lighting off, mode 2 blackens the ambient and diffuse colours, and mode 3 the
    // specular. The last row leaves its colours empty because its branch ends before they are
    // compared.
    const Case cases[] = {
        {"normal", 0, false, false, true, ambient, diffuse, specular},
        {"lighting off", 1, false, false, false, ambient, diffuse, specular},
        {"ambient and diffuse off", 2, false, false, true, black, black, specular},
        {"specular off", 3, false, false, true, ambient, diffuse, black},
        {"every light off", 0, false, true, false, ambient, diffuse, specular},
        {"ambient only", 0, true, false, true, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pointer<LightState> state = new LightState;
        Pointer<Light> first = c.ambientOnly ? static_cast<Light*>(new AmbientLight) : new PointLight;
        Pointer<Light> second = new PointLight;
        for (Light* light : {first.Get(), second.Get()}) {
            light->ambient = {0.1f, 0.2f, 0.3f};
            light->diffuse = {0.8f, 0.6f, 0.4f};
            light->specular = {0.5f, 0.5f, 0.5f};
            light->on = !c.allOff;
        }
        // The second light is switched off so that the scene's ambient can come from the first
        // alone.
        if (c.ambientOnly) {
            first->ambient = {0.25f, 0.5f, 0.75f};
            second->on = 0;
        }
        state->AttachLight(first.Get());
        state->AttachLight(second.Get());
        renderer->lightMode = c.lightMode;
        // Both switches start out opposite to what some cases expect: lighting must be turned on
        // by the setter, and light 0 must be turned off in the ambient case.
        glDisable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        renderer->SetLightState(state.Get());
        EXPECT_EQ(glIsEnabled(GL_LIGHTING), c.lighting);
        // With lighting off the light's colours have no effect, so they are not compared.
        if (!c.lighting) continue;
        if (c.ambientOnly) {
            // An AmbientLight goes into the light model's ambient colour and takes no OpenGL
            // light, so both lights stay off.
            EXPECT_EQ(GLFrame::Floats<4>(GL_LIGHT_MODEL_AMBIENT), (Floats4{0.25f, 0.5f, 0.75f, 1}));
            EXPECT_FALSE(glIsEnabled(GL_LIGHT0));
            EXPECT_FALSE(glIsEnabled(GL_LIGHT1));
            continue;
        }
        EXPECT_EQ(LightFloats(0, GL_AMBIENT), c.ambient);
        EXPECT_EQ(LightFloats(0, GL_DIFFUSE), c.diffuse);
        EXPECT_EQ(LightFloats(0, GL_SPECULAR), c.specular);
    }
}

// One light goes through twice, first with both switches off and then with both on. The factors
// are set throughout, so the first pass shows that they are ignored until attenuate is set.
TEST_F(OpenGLStateSetters, AttenuationAndSeparateSpecular)
{
    Pointer<PointLight> light = new PointLight;
    light->constant = 0.5f;
    light->linear = 0.25f;
    light->quadratic = 0.125f;
    Pointer<LightState> state = new LightState;
    state->AttachLight(light.Get());
    for (bool attenuate : {false, true}) {
        SCOPED_TRACE(attenuate ? "attenuated" : "not attenuated");
        light->attenuate = attenuate;
        light->specularAfterTexture = attenuate;
        renderer->SetLightState(state.Get());
        // Without attenuation the factors are 1, 0 and 0, which makes the divisor 1 at any
        // distance.
        EXPECT_EQ(LightFloats(0, GL_CONSTANT_ATTENUATION)[0], attenuate ? 0.5f : 1.0f);
        EXPECT_EQ(LightFloats(0, GL_LINEAR_ATTENUATION)[0], attenuate ? 0.25f : 0.0f);
        EXPECT_EQ(LightFloats(0, GL_QUADRATIC_ATTENUATION)[0], attenuate ? 0.125f : 0.0f);
        // The colour control belongs to the light model and not to one light, and it follows the
        // light's specularAfterTexture.
        EXPECT_EQ(GLFrame::Integer(GL_LIGHT_MODEL_COLOR_CONTROL),
                  attenuate ? GL_SEPARATE_SPECULAR_COLOR : GL_SINGLE_COLOR);
    }
}

// Alpha is inverted on its way to OpenGL and shininess is scaled to OpenGL's range of 0 to 128.
TEST_F(OpenGLStateSetters, MaterialSendsOneMinusAlphaAndShininessTimes128)
{
    struct Case {
        float alpha, shininess;
        float glAlpha, glShininess;
    };
    // An alpha of 0.25 is sent as 0.75 and a shininess of 0.5 as 64. The last row would give 3 ×
    // 128 = 384, which is over the limit and is cut to 128.
    const Case cases[] = {{0.25f, 0.5f, 0.75f, 64.0f}, {1.0f, 1.0f, 0.0f, 128.0f}, {0.0f, 3.0f, 1.0f, 128.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "alpha " << c.alpha << ", shininess " << c.shininess);
        Pointer<MaterialState> material = new MaterialState;
        material->emissive = {0.1f, 0.2f, 0.3f};
        material->ambient = {0.4f, 0.5f, 0.6f};
        material->diffuse = {0.7f, 0.8f, 0.9f};
        material->specular = {1.0f, 0.5f, 0.25f};
        material->alpha = c.alpha;
        material->shininess = c.shininess;
        renderer->SetMaterialState(material.Get());
        // The emission keeps an alpha of 1. Only the ambient, diffuse and specular colours carry
        // the inverted one.
        EXPECT_EQ(MaterialFloats(GL_EMISSION), (Floats4{0.1f, 0.2f, 0.3f, 1.0f}));
        EXPECT_EQ(MaterialFloats(GL_AMBIENT), (Floats4{0.4f, 0.5f, 0.6f, c.glAlpha}));
        EXPECT_EQ(MaterialFloats(GL_DIFFUSE), (Floats4{0.7f, 0.8f, 0.9f, c.glAlpha}));
        EXPECT_EQ(MaterialFloats(GL_SPECULAR), (Floats4{1.0f, 0.5f, 0.25f, c.glAlpha}));
        EXPECT_EQ(MaterialFloats(GL_SHININESS)[0], c.glShininess);
    }
}

// Each case pairs a function that sends a state with one that reads the driver. All run in order
// on the same renderer, so a case starts from what the earlier ones left.
TEST_F(OpenGLStateSetters, ValueStates)
{
    using Check = std::function<void()>;
    struct Case {
        const char* name;
        std::function<void(OpenGLRenderer&)> apply;
        Check check;
    };
    const Case cases[] = {
        {"depth test off, writes on",
         [](OpenGLRenderer& r) {
             Pointer<ZBufferState> z = new ZBufferState;
             z->enabled = 0;
             z->writable = 1;
             // This comparison is not the one sent: with the test disabled, the function is
             // expected to be GL_ALWAYS.
             z->compare = CF_LESS;
             r.SetZBufferState(z.Get());
         },
         [] {
             EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
             EXPECT_EQ(GLFrame::Integer(GL_DEPTH_FUNC), GL_ALWAYS);
             EXPECT_EQ(GLFrame::Integer(GL_DEPTH_WRITEMASK), GL_TRUE);
         }},
        {"depth test on",
         [](OpenGLRenderer& r) {
             // Writable is left at its initial value, and the check expects that to replace the
             // GL_TRUE of the previous case with GL_FALSE.
             Pointer<ZBufferState> z = new ZBufferState;
             z->enabled = 1;
             z->compare = CF_LEQUAL;
             r.SetZBufferState(z.Get());
         },
         [] {
             EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
             EXPECT_EQ(GLFrame::Integer(GL_DEPTH_FUNC), GL_LEQUAL);
             EXPECT_EQ(GLFrame::Integer(GL_DEPTH_WRITEMASK), GL_FALSE);
         }},
        {"culling reflected",
         [](OpenGLRenderer& r) {
             Pointer<CullState> cull = new CullState;
             cull->frontFace = CullFields::FT_CW;
             // A reflection reverses the winding of the triangles. The renderer keeps GL_CW as the
             // front face and culls GL_FRONT to make up for it.
             r.reflecting = 1;
             r.SetCullState(cull.Get());
             // The flag is cleared again because the later cases use the same renderer.
             r.reflecting = 0;
         },
         [] {
             EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
             EXPECT_EQ(GLFrame::Integer(GL_FRONT_FACE), GL_CW);
             EXPECT_EQ(GLFrame::Integer(GL_CULL_FACE_MODE), GL_FRONT);
         }},
        {"blending and the alpha test",
         [](OpenGLRenderer& r) {
             // The blend factors and the alpha test travel in one state object but are switched on
             // separately.
             Pointer<AlphaState> alpha = new AlphaState;
             alpha->blendEnabled = 1;
             alpha->srcBlend = SBF_ONE;
             alpha->dstBlend = DBF_SRC_COLOR;
             alpha->testEnabled = 1;
             alpha->test = CF_GEQUAL;
             alpha->reference = 0.5f;
             r.SetAlphaState(alpha.Get());
         },
         [] {
             EXPECT_TRUE(glIsEnabled(GL_BLEND));
             EXPECT_EQ(GLFrame::Integer(GL_BLEND_SRC), GL_ONE);
             EXPECT_EQ(GLFrame::Integer(GL_BLEND_DST), GL_SRC_COLOR);
             EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
             EXPECT_EQ(GLFrame::Integer(GL_ALPHA_TEST_FUNC), GL_GEQUAL);
             EXPECT_EQ(GLFrame::Floats<1>(GL_ALPHA_TEST_REF)[0], 0.5f);
         }},
        {"an enumeration past its table leaves its call out",
         [](OpenGLRenderer& r) {
             // These factors differ from those of the previous case, so finding GL_ZERO afterwards
             // means that no blend function was sent.
             glBlendFunc(GL_ZERO, GL_ONE);
             Pointer<AlphaState> alpha = new AlphaState;
             alpha->blendEnabled = 1;
             // No table entry exists for 99, so the glBlendFunc call is skipped while the blend
             // switch is still applied.
             alpha->srcBlend = 99;
             r.SetAlphaState(alpha.Get());
         },
         [] {
             EXPECT_TRUE(glIsEnabled(GL_BLEND));
             EXPECT_EQ(GLFrame::Integer(GL_BLEND_SRC), GL_ZERO);
         }},
        {"fog",
         [](OpenGLRenderer& r) {
             Pointer<FogState> fog = new FogState;
             fog->enabled = 1;
             fog->start = 2.0f;
             fog->end = 8.0f;
             fog->density = 0.5f;
             fog->color = {0.25f, 0.5f, 0.75f};
             // The squared exponential becomes GL_EXP2. Fog per pixel is only a hint in OpenGL,
             // sent as GL_NICEST.
             fog->densityFunction = FogFields::DF_EXPSQR;
             fog->applyFunction = FogFields::AF_PIXEL;
             r.SetFogState(fog.Get());
         },
         [] {
             EXPECT_TRUE(glIsEnabled(GL_FOG));
             EXPECT_EQ(GLFrame::Floats<1>(GL_FOG_START)[0], 2.0f);
             EXPECT_EQ(GLFrame::Floats<1>(GL_FOG_END)[0], 8.0f);
             EXPECT_EQ(GLFrame::Floats<1>(GL_FOG_DENSITY)[0], 0.5f);
             EXPECT_EQ(GLFrame::Floats<4>(GL_FOG_COLOR), (Floats4{0.25f, 0.5f, 0.75f, 1}));
             EXPECT_EQ(GLFrame::Integer(GL_FOG_MODE), GL_EXP2);
             EXPECT_EQ(GLFrame::Integer(GL_FOG_HINT), GL_NICEST);
         }},
        {"polygon offset, flat shading, wireframe, dithering",
         [](OpenGLRenderer& r) {
             // Only the line switch is set. The factor -1 and the units -2 checked below are the
             // values a new PolygonOffsetState sends.
             Pointer<PolygonOffsetState> offset = new PolygonOffsetState;
             offset->lineEnabled = 1;
             r.SetPolygonOffsetState(offset.Get());
             Pointer<ShadeState> shade = new ShadeState;
             shade->shade = ShadeFields::SM_FLAT;
             r.SetShadeState(shade.Get());
             Pointer<WireframeState> wire = new WireframeState;
             wire->enabled = 1;
             r.SetWireframeState(wire.Get());
             // A new DitherState has dithering off. OpenGL starts with it on, so the setter has to
             // turn it off.
             Pointer<DitherState> dither = new DitherState;
             r.SetDitherState(dither.Get());
         },
         [] {
             EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
             EXPECT_TRUE(glIsEnabled(GL_POLYGON_OFFSET_LINE));
             EXPECT_EQ(GLFrame::Floats<1>(GL_POLYGON_OFFSET_FACTOR)[0], -1.0f);
             EXPECT_EQ(GLFrame::Floats<1>(GL_POLYGON_OFFSET_UNITS)[0], -2.0f);
             EXPECT_EQ(GLFrame::Integer(GL_SHADE_MODEL), GL_FLAT);
             // OpenGL keeps a polygon mode for front and back faces, and both must become GL_LINE.
             EXPECT_EQ(GLFrame::Floats<2>(GL_POLYGON_MODE), (std::array<float, 2>{GL_LINE, GL_LINE}));
             EXPECT_FALSE(glIsEnabled(GL_DITHER));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.apply(*renderer);
        c.check();
    }
}

// Fills units 0, 1 and 3 with a different way of applying a texture each and leaves unit 2 empty,
// to show that the units are set independently and a gap is turned off.
TEST_F(OpenGLStateSetters, TextureEnvironmentPerUnit)
{
    Fixture::GLPictures pictures;
    Pointer<Texture> modulated = pictures.AddPlain("a", 255, 0, 0);
    modulated->apply = Texture::AM_MODULATE;
    modulated->blendColor = {0.5f, 0.25f, 0.0f};
    Pointer<Texture> added = pictures.AddPlain("b", 0, 255, 0);
    added->apply = Texture::AM_ADD;
    added->uvMode = Texture::WRAP_S_CLAMP_T;
    added->filter = Texture::FM_LINEAR;
    Pointer<Texture> combined = pictures.AddPlain("c", 0, 0, 255);
    combined->apply = Texture::AM_COMBINE;
    // Entry 0 selects the colour function and entry 14 the colour scale, read back below as
    // GL_COMBINE_RGB and GL_RGB_SCALE.
    combined->combine[0] = Texture::ACF_ADD;
    combined->combine[14] = Texture::ACSC_TWO;
    for (int op = 11; op < 14; ++op) combined->combine[op] = Texture::ACO_SRC_ALPHA;  // what alpha operands take
    Pointer<TextureState> state = new TextureState;
    state->SetTexture(0, modulated.Get());
    state->SetTexture(1, added.Get());
    state->SetTexture(3, combined.Get());

    Fixture::ContextInForce context;
    // Unit 2 is switched on and left active, so both its being off and the return to unit 0 must
    // come from the setter.
    glActiveTexture(GL_TEXTURE2);
    glEnable(GL_TEXTURE_2D);
    renderer->SetTextureState(state.Get());
    EXPECT_EQ(GLFrame::Integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_EQ(EnvMode(0), GL_MODULATE);
    EXPECT_EQ(EnvMode(1), GL_ADD);
    EXPECT_EQ(EnvMode(3), GL_COMBINE);
    for (int u = 0; u < 4; ++u) EXPECT_EQ(UnitEnabled(u), u != 2) << u;

    glActiveTexture(GL_TEXTURE0);
    Floats4 color{};
    glGetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, color.data());
    // The blend colour is sent with an alpha of 0, unlike the fog colour, which gets 1.
    EXPECT_EQ(color, (Floats4{0.5f, 0.25f, 0.0f, 0.0f}));
    // Wrapping and filtering belong to the texture bound to the active unit, so unit 1 is selected
    // before they are read.
    glActiveTexture(GL_TEXTURE1);
    GLint wrap[2] = {};
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap[0]);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrap[1]);
    EXPECT_EQ(wrap[0], GL_REPEAT);
    EXPECT_EQ(wrap[1], GL_CLAMP);
    GLint mag = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
    EXPECT_EQ(mag, GL_LINEAR);
    glActiveTexture(GL_TEXTURE3);
    GLint combineRgb = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_COMBINE_RGB, &combineRgb);
    EXPECT_EQ(combineRgb, GL_ADD);
    GLfloat scale = 0;
    glGetTexEnvfv(GL_TEXTURE_ENV, GL_RGB_SCALE, &scale);
    EXPECT_EQ(scale, 2.0f);
    glActiveTexture(GL_TEXTURE0);
}

// Apart from the first case, each gives one reason why a texture cannot be shown, and the unit
// must then be off rather than show something wrong.
TEST_F(OpenGLStateSetters, TextureUnitsTurnedOffForWhatTheyCannotShow)
{
    struct Case {
        const char* name;
        // The function gets both objects because the reason may lie in the texture or in a
        // capability the renderer lacks.
        std::function<void(Texture&, OpenGLRenderer&)> set;
        bool enabled;
    };
    const Case cases[] = {
        {"modulate", [](Texture& t, OpenGLRenderer&) { t.apply = Texture::AM_MODULATE; }, true},
        {"dot3 alpha, even with dot3",
         [](Texture& t, OpenGLRenderer&) {
             t.apply = Texture::AM_COMBINE;
             t.combine[1] = Texture::ACF_DOT3_RGBA;
         },
         false},
        {"dot3 colour without dot3",
         [](Texture& t, OpenGLRenderer& r) {
             t.apply = Texture::AM_COMBINE;
             t.combine[0] = Texture::ACF_DOT3_RGB;
             r.dot3 = 0;
         },
         false},
        {"combine without combine",
         [](Texture& t, OpenGLRenderer& r) {
             t.apply = Texture::AM_COMBINE;
             r.envCombine = 0;
         },
         false},
        {"add without add", [](Texture& t, OpenGLRenderer& r) {
             t.apply = Texture::AM_ADD;
             r.envAdd = 0;
         },
         false},
        {"an image that cannot be bound", [](Texture& t, OpenGLRenderer&) { t.GetImage()->SetFlag(0); }, false},
        {"no image", [](Texture& t, OpenGLRenderer&) { t.SetImage(nullptr); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture::GLPictures pictures;
        Pointer<Texture> texture = pictures.AddPlain("t", 9, 9, 9);
        // Restores the flags that an earlier case cleared, such as dot3. It must run before the
        // case's own change, which it could otherwise overwrite.
        renderer->QueryCapabilities();
        c.set(*texture, *renderer);
        Pointer<TextureState> state = new TextureState;
        state->SetTexture(0, texture.Get());
        Fixture::ContextInForce context;
        // Starting with the unit on means that an expected off is the setter's work and not the
        // initial state.
        glEnable(GL_TEXTURE_2D);  // an earlier mesh's texture
        renderer->SetTextureState(state.Get());
        EXPECT_EQ(UnitEnabled(0), c.enabled);
    }
}

// Without the capability, clamping to the border falls back to GL_CLAMP instead of sending a mode
// the driver may not know.
TEST_F(OpenGLStateSetters, BorderClampNeedsItsCapability)
{
    Fixture::GLPictures pictures;
    Pointer<Texture> texture = pictures.AddPlain("t", 1, 2, 3);
    texture->uvMode = Texture::CLAMP_BORDER_S_CLAMP_BORDER_T;
    texture->borderColor = {0.25f, 0.5f, 0.75f};
    Pointer<TextureState> state = new TextureState;
    state->SetTexture(0, texture.Get());
    Fixture::ContextInForce context;
    // The flag has to be cleared before the first bind, since that is when the wrap mode is
    // chosen.
    renderer->borderClamp = 0;
    renderer->SetTextureState(state.Get());  // the first bind makes the picture's parameters
    GLint wrap = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
    EXPECT_EQ(wrap, GL_CLAMP);
    Floats4 border{};
    glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border.data());
    // The border colour is sent even without the capability, with an alpha of 0.
    EXPECT_EQ(border, (Floats4{0.25f, 0.5f, 0.75f, 0.0f}));
}

// A claimed unit is outside the setter's control: it is neither given a texture nor turned off.
TEST_F(OpenGLStateSetters, ClaimedUnitsAreLeftAlone)
{
    Fixture::GLPictures pictures;
    Pointer<Texture> texture = pictures.AddPlain("t", 1, 2, 3);
    Pointer<TextureState> state = new TextureState;
    state->SetTexture(0, texture.Get());
    Fixture::ContextInForce context;
    // Neither unit has a texture in the state. They differ only in the claim made below, so unit 1
    // must go off and unit 2 stay on.
    for (int u : {1, 2}) {
        glActiveTexture(GL_TEXTURE0 + u);
        glEnable(GL_TEXTURE_2D);
    }
    glActiveTexture(GL_TEXTURE3);
    // The checks below name unit 2, so the test stops here if the claim yields another unit.
    ASSERT_EQ(ClaimTextureUnit(2, *renderer), 2);
    renderer->SetTextureState(state.Get());
    EXPECT_EQ(GLFrame::Integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_TRUE(UnitEnabled(0));
    EXPECT_FALSE(UnitEnabled(1));
    EXPECT_TRUE(UnitEnabled(2));

    // An empty state turns off unit 0, which the previous call had switched on, and still passes
    // over the claimed unit.
    Pointer<TextureState> none = new TextureState;
    renderer->SetTextureState(none.Get());
    EXPECT_FALSE(UnitEnabled(0));
    EXPECT_TRUE(UnitEnabled(2));
}

// The texture's handle is set by hand, so the release can be tested without uploading an image.
TEST_F(OpenGLStateSetters, ReleasingATextureDeletesItsName)
{
    Pointer<Texture> texture = new Texture;
    GLuint name = 0;
    glGenTextures(1, &name);
    // glGenTextures only reserves a name. The first bind creates the texture, and until then
    // glIsTexture would return false.
    glBindTexture(GL_TEXTURE_2D, name);
    glBindTexture(GL_TEXTURE_2D, 0);
    texture->rendererHandle = name;
    ASSERT_TRUE(glIsTexture(name));
    renderer->ReleaseTexture(texture.Get());
    EXPECT_FALSE(glIsTexture(name));
    // The handle is cleared along with the name, because OpenGL may give the same name to a later
    // texture and a second release would delete that one.
    EXPECT_EQ(texture->rendererHandle, 0u);
    // A null texture must be accepted without an OpenGL error, which TearDown would report.
    renderer->ReleaseTexture(nullptr);
}

}  // namespace
}  // namespace Vesk
