// Each scene effect drawn in a real OpenGL context by a stand-in for the renderer's mesh draw,
// under an identity projection and modelview: what it draws lands where its geometry says, and
// nothing lands elsewhere.

#include "engine/effects/EffectBillboard.h"
#include "engine/effects/EffectBillboardWithTrail.h"
#include "engine/effects/EffectMetaballs.h"
#include "engine/effects/EffectSpikes.h"
#include "engine/effects/EffectStream.h"
#include "engine/effects/EffectTCBCurveField.h"
#include "engine/effects/EffectTCBCurveMorph.h"
#include "engine/effects/EffectTexDisplacement.h"
#include "engine/geometry/TriMesh.h"
#include "engine/render/Renderer.h"
#include "kit/gl/DeviceWindowC.h"
#include "tests/engine/effects/EffectFixtures.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>

namespace Vesk {
namespace {

constexpr int kSide = 64;

// Runs the mesh's effect chain under its draw matrix as the OpenGL mesh draw does, then resets the
// client arrays as the next mesh's binding would.
class ChainRenderer : public Renderer {
public:
    void DrawTriMesh(TriMesh& mesh) override
    {
        Matrix4 world;
        mesh.BuildOffsetWorldMatrix(world);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glMultMatrixf(world.Transpose().Data());
        mesh.DrawEffects(*this);
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        for (GLenum array : {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY, GL_TEXTURE_COORD_ARRAY})
            glDisableClientState(array);
    }
};

class SceneEffectsDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.reset(DeviceWindowC::create(DEVICE_MODE_WINDOWED, kSide, kSide, 0));
        ASSERT_TRUE(window);
        static const bool driverHeld = SDL_GL_LoadLibrary(nullptr) == 0;  // see ImageBindTest
        ASSERT_TRUE(driverHeld);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        glColor3f(1, 1, 1);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    void Draw(TriMesh& mesh)
    {
        Pointer<ChainRenderer> renderer = new ChainRenderer;
        mesh.Draw(*renderer);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    // The pixel at window coordinates (x, y), from the bottom left.
    static std::array<std::uint8_t, 3> Pixel(int x, int y)
    {
        std::uint8_t rgba[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return {rgba[0], rgba[1], rgba[2]};
    }
    static constexpr std::array<std::uint8_t, 3> kBlack{0, 0, 0}, kWhite{255, 255, 255};

    std::unique_ptr<DeviceWindowC> window;
};

TEST_F(SceneEffectsDrawTest, BillboardQuadStandsOnItsVertex)
{
    Pointer<TriMesh> mesh = Fixture::MeshAt({{-0.5f, -0.5f, 0}, {-0.5f, -0.5f, 0}, {-0.5f, -0.5f, 0}});
    auto* effect = new EffectBillboard;
    effect->sizeX = effect->sizeY = 0.5f;
    mesh->AttachEffectState(effect);
    Draw(*mesh);
    EXPECT_EQ(Pixel(16, 16), kWhite);
    EXPECT_EQ(Pixel(6, 16), kBlack);  // the quad spans pixels 8 to 23
    EXPECT_EQ(Pixel(48, 48), kBlack);
}

TEST_F(SceneEffectsDrawTest, FlareStreamDrawsItsFlareInItsColour)
{
    // No radius and no spread: the one flare sits on the axis, somewhere along its short thread.
    Pointer<TriMesh> mesh = new TriMesh;
    auto* effect = new EffectStream;
    effect->threads = 1, effect->flares = 1, effect->radius = 0, effect->spread = 0;
    effect->length = 0.5f, effect->speed = 0, effect->sizeX = effect->sizeY = 0.5f;
    effect->color = {1, 0, 0};
    mesh->AttachEffectState(effect);
    Draw(*mesh);
    EXPECT_EQ(Pixel(32, 32), (std::array<std::uint8_t, 3>{255, 0, 0}));
    EXPECT_EQ(Pixel(4, 4), kBlack);
    // The colour-material switch was undone with the pushed attributes.
    EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
}

TEST_F(SceneEffectsDrawTest, SpikeQuadLiesAcrossTheNormal)
{
    Pointer<TriMesh> mesh = Fixture::MeshAt({{0.5f, 0.5f, 0}}, {{0, 0, 1}});
    auto* effect = new EffectSpikes;
    for (auto& q : effect->quads) q.sizeX = q.sizeY = 0.5f;
    mesh->AttachEffectState(effect);
    Draw(*mesh);
    EXPECT_EQ(Pixel(48, 48), kWhite);
    EXPECT_EQ(Pixel(58, 48), kBlack);
    EXPECT_EQ(Pixel(16, 16), kBlack);
}

TEST_F(SceneEffectsDrawTest, MetaballSurfaceFillsItsDisc)
{
    Pointer<TriMesh> mesh = new TriMesh;
    auto* effect = new EffectMetaballs;
    effect->size = {2, 2, 2};
    for (int a = 0; a < 3; ++a) effect->resolution[a] = effect->maxResolution[a] = 16;
    effect->balls[0] = {1, 0.4f, {}, {0.25f, 0.25f, 0}};
    mesh->AttachEffectState(effect);
    effect->UpdateTime(0);
    Draw(*mesh);
    EXPECT_EQ(Pixel(40, 40), kWhite);  // the ball's centre
    EXPECT_EQ(Pixel(40, 50), kWhite);  // within its radius of 0.4, 12.8 pixels
    EXPECT_EQ(Pixel(40, 56), kBlack);
    EXPECT_EQ(Pixel(16, 16), kBlack);
}

TEST_F(SceneEffectsDrawTest, DisplacedCellStandsOnItsSquareInGrey)
{
    Pointer<TriMesh> mesh = new TriMesh;
    auto* effect = new EffectTexDisplacement;
    effect->columns = effect->rows = 1;
    effect->gridWidth = effect->gridDepth = 0.5f;
    effect->heightScale = 1;  // no texture: a grey texel, height 128/255
    mesh->AttachEffectState(effect);
    Draw(*mesh);
    const auto grey = Pixel(40, 40);
    for (std::uint8_t c : grey) EXPECT_NEAR(c, 128, 1);
    EXPECT_EQ(Pixel(50, 40), kBlack);
    EXPECT_EQ(Pixel(16, 16), kBlack);
    EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
}

TEST_F(SceneEffectsDrawTest, TrailFollowsTheSwayBackInWorldSpace)
{
    // The host stands at (-0.5, 0); the quad sways up by 0.5 sin(time), and the trail runs down
    // to where the sway was a second ago.
    Pointer<TriMesh> mesh = Fixture::MeshAt({{0, 0, 0}});
    mesh->LocalTranslate() = {-0.5f, 0, 0};
    auto* effect = new EffectBillboardWithTrail;
    effect->sizeX = effect->sizeY = 0.2f;
    effect->offsetType = 5, effect->amplitude = 0.5f, effect->lineWidth = 3;
    effect->trailColor = {1, 0, 0};
    mesh->AttachEffectState(effect);
    mesh->UpdateTransformAndBound(1.5707964f, true);
    Draw(*mesh);
    // The quad beside the trail's line; it takes the colour the trail left current.
    const std::array<std::uint8_t, 3> red{255, 0, 0};
    EXPECT_EQ(Pixel(13, 48), red);
    EXPECT_EQ(Pixel(16, 42), red);
    EXPECT_EQ(Pixel(16, 36), kBlack);  // below the trail's oldest point, 0.5 sin(0.57)
    EXPECT_EQ(Pixel(48, 42), kBlack);
    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 1);
}

// Curves from one host vertex to the next with every key between at the origin: straight along x.
TEST_F(SceneEffectsDrawTest, CurvesRunBetweenTheHostVertices)
{
    for (bool morphing : {false, true}) {
        SCOPED_TRACE(morphing ? "morph" : "field");
        glClear(GL_COLOR_BUFFER_BIT);
        Pointer<TriMesh> mesh = Fixture::MeshAt({{-0.5f, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}});
        EffectState* effect = nullptr;
        TCBCurveBundle* bundle = nullptr;
        if (morphing) {
            auto* morph = new EffectTCBCurveMorph;
            bundle = &morph->Curves(), effect = morph;
        } else {
            auto* field = new EffectTCBCurveField;
            bundle = &field->Curves(), effect = field;
        }
        bundle->params.mode = TCBCurveBundle::MODE_VERTEX_CHAIN;
        bundle->params.curveCount = morphing ? 3 : 1;
        bundle->params.spreadX = bundle->params.spreadY = bundle->params.spreadZ = 0;
        bundle->params.lineWidth = 3;
        mesh->AttachEffectState(effect);
        Draw(*mesh);
        EXPECT_EQ(Pixel(20, 32), kWhite);  // the strip's opaque start
        EXPECT_GT(Pixel(44, 32)[0], 0);
        EXPECT_EQ(Pixel(20, 44), kBlack);
        EXPECT_EQ(Pixel(44, 20), kBlack);
    }
}

}  // namespace
}  // namespace Vesk
