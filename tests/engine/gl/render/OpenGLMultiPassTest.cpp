// The multi-pass nodes drawn by the OpenGL renderer on Mesa, read back as pixels and stencil: a
// floor mirror, a shadow's stencil marks, gloss and bump maps, and their plain fall-backs.

#include "engine/core/Light.h"
#include "engine/nodes/BumpMap.h"
#include "engine/nodes/GlossMap.h"
#include "engine/nodes/PlanarShadow.h"
#include "engine/nodes/ProjectedTexture.h"
#include "tests/engine/gl/render/GLPictures.h"
#include "tests/engine/gl/render/GLScene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Vesk {
namespace {

using Fixture::GLFrame;
using Fixture::Near;
using Fixture::Quad;

// Counts the draws of the mesh it is attached to.
class CountingEffect : public EffectState {
public:
    inline static constinit const TypeRecord TYPE{"CountingEffect", &EffectState::TYPE};
    const TypeRecord& GetType() const override { return TYPE; }
    explicit CountingEffect(int& draws) : m_draws(draws) {}
    std::int32_t GetEffectKind() const override { return 0; }
    bool Draw() override
    {
        ++m_draws;
        return true;
    }

private:
    int& m_draws;
};

// A blue floor at y = -1 from z = -2 to -6, x from -1 to 1, and above it a red board, wider
// than the floor, standing at z = -4 from y = -0.9 to -0.1. Its mirror image falls on the floor
// at screen rows 17 to 23, and would reach past the floor's sides.
struct Mirror : Fixture::Scene {
    explicit Mirror(float reflectance = 0.5f)
    {
        floor = Quad(2.0f, {0, 0, 1});
        floor->LocalTranslate() = {0, -1, -4};
        floor->LocalRotate() = Quaternion::FromAxisAngle(Vector3::UnitX(), -1.5707963f);
        floor->LocalScale() = {0.5f, 1, 1};
        board = Quad(0.4f, {1, 0, 0});
        board->LocalTranslate() = {0, -0.5f, -4};
        board->LocalScale() = {5, 1, 1};
        board->AttachEffectState(new CountingEffect(boardDraws));
        reflection = new PlanarReflection(board.Get(), floor.Get(), reflectance);
        reflection->AttachChild(floor.Get());
        reflection->AttachChild(board.Get());
        root->AttachChild(reflection.Get());
    }

    Pointer<TriMesh> floor, board;
    Pointer<PlanarReflection> reflection;
    int boardDraws = 0;
};

TEST(OpenGLMultiPass, AFloorMirrorMixesPlaneAndImageWithinThePlaneOnly)
{
    Mirror scene;
    ASSERT_TRUE(scene.frame);
    ASSERT_TRUE(scene.renderer->blendColor);
    scene.Draw();
    EXPECT_TRUE(Near(GLFrame::Pixel(32, 20), {128, 0, 128}, 3));  // half plane, half mirror image
    EXPECT_TRUE(Near(GLFrame::Pixel(26, 20), {128, 0, 128}, 3));
    EXPECT_EQ(GLFrame::Pixel(14, 20), Fixture::BLACK);             // past the floor: no image
    EXPECT_EQ(GLFrame::Pixel(50, 20), Fixture::BLACK);
    EXPECT_EQ(GLFrame::Pixel(32, 28), Fixture::RED);               // the board itself
    EXPECT_TRUE(Near(GLFrame::Pixel(32, 17), {128, 0, 128}, 3));
    EXPECT_EQ(scene.boardDraws, 2);  // mirrored and itself
    EXPECT_EQ(scene.renderer->reflecting, 0);
    EXPECT_EQ(scene.renderer->reflectionPass, 0);
    EXPECT_FALSE(glIsEnabled(GL_CLIP_PLANE0));
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
    // The plane's pixels carry the inverted stencil value of the blending pass.
    EXPECT_EQ(GLFrame::Stencil(32, 20), 255 - scene.reflection->GetStencilValue());
    EXPECT_EQ(GLFrame::Stencil(14, 20), 0);
    EXPECT_TRUE(scene.board->IsForceCulled());
    EXPECT_TRUE(scene.floor->IsForceCulled());
}

TEST(OpenGLMultiPass, WithoutBlendColourTheSubjectIsDrawnOnceOverThePlane)
{
    Mirror scene;
    ASSERT_TRUE(scene.frame);
    scene.renderer->blendColor = 0;
    scene.Draw();
    EXPECT_EQ(scene.boardDraws, 1);
    EXPECT_EQ(GLFrame::Pixel(32, 20), Fixture::BLUE);
    EXPECT_EQ(GLFrame::Pixel(32, 28), Fixture::RED);
}

TEST(OpenGLMultiPass, AReflectionWithinAReflectionDrawsPlainly)
{
    Mirror scene;
    ASSERT_TRUE(scene.frame);
    scene.renderer->reflectionPass = 1;
    scene.Draw();
    EXPECT_EQ(scene.boardDraws, 1);
    EXPECT_EQ(GLFrame::Stencil(32, 20), 0);  // no stencil pass
    EXPECT_EQ(GLFrame::Pixel(32, 28), Fixture::RED);
}

TEST(OpenGLMultiPass, AShadowMarksTheStencilOnThePlanesPixelsOnly)
{
    Fixture::Scene scene;
    ASSERT_TRUE(scene.frame);
    Pointer<TriMesh> plane = Quad(0.5f, {0, 0, 1});
    plane->LocalTranslate() = {-0.5f, 0, -2};
    Pointer<TriMesh> caster = Quad(0.25f, {1, 0, 0});
    caster->LocalTranslate() = {0.75f, 0, -2};
    Pointer<DirectionalLight> light = new DirectionalLight;
    Pointer<PlanarShadow> shadow = new PlanarShadow(caster.Get(), light.Get(), plane.Get());
    shadow->AttachChild(plane.Get());
    shadow->AttachChild(caster.Get());
    scene.root->AttachChild(shadow.Get());
    scene.Draw();
    EXPECT_EQ(GLFrame::Stencil(24, 32), shadow->GetStencilValue());  // the plane
    EXPECT_EQ(GLFrame::Stencil(44, 32), 0);                          // the caster
    EXPECT_EQ(GLFrame::Stencil(60, 60), 0);
    EXPECT_EQ(GLFrame::Pixel(24, 32), Fixture::BLUE);
    EXPECT_EQ(GLFrame::Pixel(44, 32), Fixture::RED);
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
}

TEST(OpenGLMultiPass, AGlossMapLeavesTheUnitMaskAsItWasAndBlendingOff)
{
    Fixture::Scene scene;
    ASSERT_TRUE(scene.frame);
    Fixture::GLPictures pictures;
    Pointer<TriMesh> quad = Quad(1.0f, {1, 1, 1});
    quad->LocalTranslate() = {0, 0, -2};
    int draws = 0;
    quad->AttachEffectState(new CountingEffect(draws));
    Pointer<GlossMap> gloss = new GlossMap(quad.Get(), pictures.AddPlain("gloss", 255, 255, 255).Get(), 1);
    gloss->AttachChild(quad.Get());
    scene.root->AttachChild(gloss.Get());
    scene.renderer->textureUnitMask = 0b1000;
    scene.Draw();
    EXPECT_EQ(draws, 2);
    EXPECT_EQ(scene.renderer->textureUnitMask, 0b1000u);
    EXPECT_EQ(scene.renderer->lightMode, 0);
    EXPECT_EQ(scene.renderer->skipAlpha, 0);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(gloss->GetAlphaState()->blendEnabled);

    // A unit someone else holds is not released by the gloss map's failed claim.
    draws = 0;
    scene.renderer->textureUnitMask = 0b0010;
    scene.Draw();
    EXPECT_EQ(scene.renderer->textureUnitMask, 0b0010u);
}

// A quad facing +z with bump coordinates and a normal map of the unbent normal, lit head on.
struct Bumped : Fixture::Scene {
    Bumped()
    {
        quad = Quad(1.0f, {0.5f, 0.5f, 0.5f});
        auto* bump = new SmartVector2fDataContainer(6);
        for (int i = 0; i < 6; ++i) (*bump)[i] = (*quad->GetTextures(0))[i];
        quad->SetArrays(6, quad->GetVertices(), quad->GetNormalContainer(), quad->GetColorContainer(),
                        quad->GetTextures(0), 2, quad->GetIndices(), nullptr, nullptr, nullptr, bump);
        quad->LocalTranslate() = {0, 0, -2};
        quad->AttachEffectState(new CountingEffect(draws));
        light->Direction() = {0, 0, -1};
        map = new BumpMap(quad.Get(), pictures.AddPlain("normals", 128, 128, 255).Get(), light.Get(), false);
        map->AttachChild(quad.Get());
        root->AttachChild(map.Get());
    }

    Fixture::GLPictures pictures;
    Pointer<TriMesh> quad;
    Pointer<DirectionalLight> light = new DirectionalLight;
    Pointer<BumpMap> map;
    int draws = 0;
};

TEST(OpenGLMultiPass, ABumpMapDotsTheLightIntoTheBasePassAndKeepsTheMeshsColours)
{
    Bumped scene;
    ASSERT_TRUE(scene.frame);
    ASSERT_TRUE(scene.renderer->dot3Bump);
    scene.Draw();
    EXPECT_EQ(scene.draws, 2);
    // The light along the normal: the dot product is 1, so the base pass shows as it is.
    EXPECT_TRUE(Near(GLFrame::Pixel(32, 32), {128, 128, 128}, 4));
    EXPECT_EQ((*scene.quad->GetColorContainer())[0], (ColorRGB{0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(scene.renderer->bumpNode, nullptr);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));

    // Lit from the side at 60 degrees, the bump pass halves it.
    scene.light->Direction() = {-0.8660254f, 0, -0.5f};
    scene.Draw();
    EXPECT_TRUE(Near(GLFrame::Pixel(32, 32), {64, 64, 64}, 4));
}

TEST(OpenGLMultiPass, WithoutDot3BumpTheChildIsDrawnOnceLit)
{
    Bumped scene;
    ASSERT_TRUE(scene.frame);
    scene.renderer->dot3Bump = 0;
    scene.Draw();
    EXPECT_EQ(scene.draws, 1);
    EXPECT_EQ(GLFrame::Pixel(32, 32), (Fixture::Rgb{128, 128, 128}));
}

// With several units the projection takes the highest free one. A single unit is not claimed:
// the subject is still drawn, its own states turning the unit's texture off.
TEST(OpenGLMultiPass, AProjectedTextureColoursTheSubjectThroughTheProjectorsFrustum)
{
    const struct {
        std::int32_t units;  // 0: as many as the renderer found
        Fixture::Rgb subject;
    } cases[] = {{0, Fixture::GREEN}, {1, Fixture::WHITE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.units);
        Fixture::Scene scene;
        ASSERT_TRUE(scene.frame);
        if (c.units) scene.renderer->textureUnitCount = c.units;
        Fixture::GLPictures pictures;
        Pointer<TriMesh> quad = Quad(1.0f, {1, 1, 1});
        quad->LocalTranslate() = {0, 0, -2};
        Pointer<Camera> projector = new Camera;
        projector->SetFrustum(1.0f, 10.0f, -1.0f, 1.0f, 1.0f, -1.0f);
        Pointer<Texture> texture = pictures.AddPlain("slide", 0, 255, 0);
        texture->apply = Texture::AM_MODULATE;
        Pointer<TextureState> textures = new TextureState;
        Pointer<ProjectedTexture> node = new ProjectedTexture(quad.Get(), projector.Get(), texture.Get(), textures.Get());
        node->AttachChild(quad.Get());
        scene.root->AttachChild(node.Get());
        scene.Draw();
        EXPECT_EQ(GLFrame::Pixel(32, 32), c.subject);
        EXPECT_EQ(scene.renderer->textureUnitMask, 0u);
        EXPECT_EQ(textures->GetTexture(scene.renderer->textureUnitCount - 1), texture.Get());
        for (GLenum g : {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q}) EXPECT_FALSE(glIsEnabled(g));
    }
}

}  // namespace
}  // namespace Vesk
