// Scenes drawn by the OpenGL renderer into an offscreen frame and read back pixel by pixel: quads
// of the model effect placed by their world transforms, under the render states of their path.

#include "engine/render/LightState.h"
#include "engine/render/TextureState.h"
#include "engine/render/ValueStates.h"
#include "tests/engine/gl/render/GLPictures.h"
#include "tests/engine/gl/render/GLScene.h"

#include <gtest/gtest.h>

#include <vector>

namespace Vesk {
namespace {

using Fixture::GLFrame;
using Fixture::Near;
using Fixture::Rgb;
using Fixture::BLACK;
using Fixture::GREEN;
using Fixture::Quad;
using Fixture::RED;
using Fixture::Scene;
using Fixture::SIZE;
using Fixture::WHITE;

TEST(OpenGLDraw, AQuadIsPlacedByItsWorldTransform)
{
    Scene scene;
    ASSERT_TRUE(scene.frame);
    // At depth 2 the view spans -2 to 2: (1, 1) lands at three quarters of the frame.
    scene.Add(Quad(0.25f, {1, 1, 1}), {1, 1, -2});
    scene.Draw();
    EXPECT_EQ(GLFrame::Pixel(48, 48), WHITE);
    for (auto [x, y] : {std::pair{16, 16}, {48, 16}, {16, 48}, {32, 32}, {48, 56}}) EXPECT_EQ(GLFrame::Pixel(x, y), BLACK);
}

TEST(OpenGLDraw, BackFacesAreCulledUnlessCullingIsOff)
{
    for (bool cullingOff : {false, true}) {
        SCOPED_TRACE(cullingOff ? "culling off" : "culling on");
        Scene scene;
        ASSERT_TRUE(scene.frame);
        scene.Add(Quad(0.5f, {1, 1, 1}), {-1, 0, -2});
        scene.Add(Quad(0.5f, {1, 1, 1}, true), {1, 0, -2});
        if (cullingOff) {
            Pointer<CullState> cull = new CullState;
            cull->enabled = 0;
            scene.root->SetRenderState(cull.Get());
        }
        scene.Draw();
        EXPECT_EQ(GLFrame::Pixel(16, 32), WHITE);
        EXPECT_EQ(GLFrame::Pixel(48, 32), cullingOff ? WHITE : BLACK);
    }
}

TEST(OpenGLDraw, DepthOrderWithTheDepthBuffer)
{
    for (bool depth : {false, true}) {
        SCOPED_TRACE(depth ? "depth buffer" : "no depth buffer");
        Scene scene;
        ASSERT_TRUE(scene.frame);
        scene.Add(Quad(1.0f, {1, 0, 0}), {0, 0, -2});  // near, drawn first
        scene.Add(Quad(1.0f, {0, 1, 0}), {0, 0, -3});
        if (depth) {
            Pointer<ZBufferState> z = new ZBufferState;
            z->enabled = 1;
            z->writable = 1;
            z->compare = CF_LEQUAL;
            scene.root->SetRenderState(z.Get());
        }
        scene.Draw();
        EXPECT_EQ(GLFrame::Pixel(32, 32), depth ? RED : GREEN);
        // Depth 2 between planes 1 and 100: (1 + 1 / 99) / 2.
        EXPECT_NEAR(GLFrame::Depth(32, 32), depth ? 0.5f * (1.0f + 1.0f / 99.0f) : 1.0f, 1e-4f);
    }
}

TEST(OpenGLDraw, LinearFogAtAKnownDistance)
{
    Scene scene;
    ASSERT_TRUE(scene.frame);
    scene.Add(Quad(1.0f, {1, 1, 1}), {0, 0, -3});
    Pointer<FogState> fog = new FogState;
    fog->enabled = 1;
    fog->start = 1.0f;
    fog->end = 5.0f;
    fog->color = {0, 0, 1};
    fog->densityFunction = FogFields::DF_LINEAR;
    scene.root->SetRenderState(fog.Get());
    scene.Draw();
    // At distance 3 the surface keeps (5 - 3) / (5 - 1) of its own colour.
    EXPECT_TRUE(Near(GLFrame::Pixel(32, 32), {128, 128, 255}));
}

TEST(OpenGLDraw, DirectionalLightShadesByTheCosine)
{
    struct Case {
        const char* name;
        Vector3 direction;
        int level;
    };
    const float s = 0.8660254f;  // sin 60
    const Case cases[] = {
        {"head on", {0, 0, -1}, 255},
        {"at 60 degrees", {0, -s, -0.5f}, 128},
        {"from behind", {0, 0, 1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        ASSERT_TRUE(scene.frame);
        scene.Add(Quad(1.0f, {0.2f, 0.9f, 0.4f}), {0, 0, -2});  // the vertex colours do not count
        Pointer<DirectionalLight> light = new DirectionalLight;
        light->diffuse = {1, 1, 1};
        light->Direction() = c.direction;
        Pointer<LightState> lights = new LightState;
        lights->AttachLight(light.Get());
        Pointer<MaterialState> material = new MaterialState;
        material->ambient = {0, 0, 0};
        material->diffuse = {1, 1, 1};
        scene.root->SetRenderState(lights.Get());
        scene.root->SetRenderState(material.Get());
        scene.Draw();
        EXPECT_TRUE(Near(GLFrame::Pixel(32, 32), {c.level, c.level, c.level}));
    }
}

TEST(OpenGLDraw, TwoByTwoTextureModulatesTheVertexColours)
{
    Scene scene;
    ASSERT_TRUE(scene.frame);
    Fixture::GLPictures pictures;
    // Bottom row red, green; top row blue, white.
    Pointer<Texture> texture =
        pictures.Add("check", new Fixture::GLPicture(2, 2, {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255}));
    texture->apply = Texture::AM_MODULATE;
    Pointer<TextureState> textures = new TextureState;
    textures->SetTexture(0, texture.Get());
    scene.root->SetRenderState(textures.Get());
    scene.Add(Quad(1.0f, {0.5f, 0.5f, 0.5f}), {0, 0, -2});  // fills 16 to 48
    scene.Draw();
    EXPECT_TRUE(Near(GLFrame::Pixel(24, 24), {128, 0, 0}));
    EXPECT_TRUE(Near(GLFrame::Pixel(40, 24), {0, 128, 0}));
    EXPECT_TRUE(Near(GLFrame::Pixel(24, 40), {0, 0, 128}));
    EXPECT_TRUE(Near(GLFrame::Pixel(40, 40), {128, 128, 128}));
}

// Lit pixels in the frame.
int LitPixels()
{
    std::vector<std::uint8_t> rgba(SIZE * SIZE * 4);
    glReadPixels(0, 0, SIZE, SIZE, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    int lit = 0;
    for (std::size_t i = 0; i < rgba.size(); i += 4) lit += rgba[i] || rgba[i + 1] || rgba[i + 2];
    return lit;
}

// A container holding only enough for the first triangle limits the triangles drawn when the
// draw binds it, and not otherwise: texture sets of units the renderer lacks and the bump set
// outside a bump pass are never bound.
TEST(OpenGLDraw, OnlyTheArraysBoundLimitTheTriangles)
{
    enum Short { TEXTURES0, TEXTURES3, BUMP };
    const struct {
        const char* what;
        Short shortSet;
        std::int32_t units;  // 0: as the renderer found them
        int lit;             // of the quad's 32 x 32 pixels
    } cases[] = {
        {"a short bump set", BUMP, 0, 1024},
        {"a short set on a unit the renderer lacks", TEXTURES3, 2, 1024},
        {"a short set 0, which is bound", TEXTURES0, 0, 528},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene;
        ASSERT_TRUE(scene.frame);
        if (c.units) scene.renderer->textureUnitCount = c.units;
        TriMesh& quad = scene.Add(Quad(1.0f, {1, 1, 1}), {0, 0, -2});  // fills 16 to 48
        auto* shortSet = new SmartVector2fDataContainer(3);
        auto* textures0 = c.shortSet == TEXTURES0 ? shortSet : quad.GetTextures(0);
        quad.SetArrays(6, quad.GetVertices(), quad.GetNormalContainer(), quad.GetColorContainer(), textures0, 2,
                       quad.GetIndices(), nullptr, nullptr, c.shortSet == TEXTURES3 ? shortSet : nullptr,
                       c.shortSet == BUMP ? shortSet : nullptr);
        scene.Draw();
        EXPECT_EQ(LitPixels(), c.lit);
    }
}

TEST(OpenGLDraw, WithoutACameraNothingIsDrawn)
{
    Scene scene;
    ASSERT_TRUE(scene.frame);
    scene.Add(Quad(1.0f, {1, 1, 1}), {0, 0, -2});
    scene.renderer->SetCamera(nullptr);
    scene.Draw();
    EXPECT_EQ(GLFrame::Pixel(32, 32), BLACK);
}

}  // namespace
}  // namespace Vesk
