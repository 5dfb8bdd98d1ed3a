#include "binding/SceneFile.h"
#include "binding/VeskPlayerEffect.h"
#include "binding/VeskSceneImporter.h"
#include "engine/core/DudaRenderContext.h"
#include "engine/core/Stream.h"
#include "engine/effects/EffectModel.h"
#include "engine/geometry/TerrainPage.h"
#include "engine/geometry/TriMesh.h"
#include "engine/render/TextureState.h"
#include "kit/core/DeviceSetC.h"
#include "kit/core/FileListC.h"
#include "kit/core/TimeBaseC.h"
#include "kit/gl/GraphicsDeviceC.h"
#include "tests/TempPath.h"

#include <SDL_opengl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace Vesk {
namespace {

GLint AttribDepth()
{
    GLint depth = -1;
    glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &depth);
    return depth;
}

// An offscreen OpenGL device in a device set, and a scene of cameras behind a player effect.
struct PlayerFrameFixture : ::testing::Test {
    void SetUp() override
    {
        auto* device = new GraphicsDeviceC;
        ASSERT_TRUE(device->init(nullptr, nullptr, 123, DEVICE_MODE_WINDOWED, 64, 48, 0, nullptr));
        device->get_viewport()->set_layout({0, 0, 64, 48});
        device->get_viewport()->set_view({0, 0, 64, 48});
        devices.add(device);
    }

    // Imports the cameras, each in a node at its place, and points the effect's "Scene" at them;
    // the other children follow the cameras in the world node.
    void UseCameras(const std::vector<std::pair<Pointer<Camera>, Vector3>>& cameras,
                    const std::vector<Pointer<Spatial>>& others = {})
    {
        Pointer<Node> world = new Node(static_cast<std::int32_t>(cameras.size()), 1);
        for (const auto& [camera, at] : cameras) {
            auto* node = new CameraNode(camera.Get());
            node->LocalTranslate() = at;
            world->AttachChild(node);
        }
        for (const Pointer<Spatial>& other : others) world->AttachChild(other.Get());
        Stream stream;
        stream.Insert(world.Get());
        const std::string path = test_support::UniqueTempPath("player") + ".vesk";
        ASSERT_TRUE(WriteSceneFile(stream, path));
        scene = new VeskSceneImporter;
        ASSERT_TRUE(scene->load_file(path.c_str(), nullptr));
        std::filesystem::remove(path);
        player.set_default_file(0, files.add_file(scene, nullptr));
        static_cast<Vector2ParamC*>(player.get_group(0)->get_param(0))->set_val(0, {32, 24});
        static_cast<Vector2ParamC*>(player.get_group(1)->get_param(0))->set_val(0, {64, 48});
    }

    void Select(int camera) { static_cast<IntParamC*>(player.get_group(1)->get_param(1))->set_val(0, camera); }

    DeviceSetC devices;
    FileListC files;
    VeskSceneImporter* scene = nullptr;
    TimeBaseC timeBase{120.0, 4, 2};
    VeskPlayerEffect player;
};

Matrix4 Modelview()
{
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    Matrix4 out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out.m[r][c] = m[4 * c + r];
    return out;
}

void ExpectNear(const Matrix4& a, const Matrix4& b, const char* what)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], 1e-4f) << what << " [" << r << "][" << c << "]";
}

TEST_F(PlayerFrameFixture, TheCamerasViewBecomesTheModelview)
{
    // A free camera at (1, 2, 10) looking down -z; a target camera at (0, 0, 5) aimed at the
    // origin along view axis 2, rolled 90 degrees.
    UseCameras({{new Camera, {1, 2, 10}}, {new Camera, {0, 0, 5}}});
    Camera* rolled = scene->GetCamera(1)->GetCamera();
    rolled->SetCameraType(Camera::TARGET);
    rolled->SetRoll(90.0f);
    struct Case {
        int camera;
        Matrix4 view;
    };
    const Case cases[] = {
        {0, {1, 0, 0, -1, 0, 1, 0, -2, 0, 0, 1, -10, 0, 0, 0, 1}},
        {1, {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, -5, 0, 0, 0, 1}},  // a roll of -90 about the view line
    };
    for (const Case& c : cases) {
        Select(c.camera);
        const GLint depth = AttribDepth();
        player.render(0, &devices, &timeBase);
        EXPECT_EQ(AttribDepth(), depth);
        EXPECT_EQ(GetRenderContext(), nullptr);
        ExpectNear(Modelview(), c.view, c.camera ? "rolled" : "free");
    }
    EXPECT_EQ(player.get_bbox(), Rect2C(0, 0, 64, 48));
    EXPECT_TRUE(player.hit_test({63, 1}));
    EXPECT_FALSE(player.hit_test({65, 1}));
}

TEST_F(PlayerFrameFixture, EveryMissingPieceEndsTheFrameWithTheStateRestored)
{
    UseCameras({{new Camera, {0, 0, 10}}});
    DeviceSetC none;
    struct Case {
        const char* what;
        DeviceSetC* devices;
        int camera;
    };
    const Case cases[] = {
        {"no device set", nullptr, 0},
        {"no OpenGL device", &none, 0},
        {"a camera past the list", &devices, 1},
        {"a negative camera", &devices, -1},
    };
    for (const Case& c : cases) {
        Select(c.camera);
        const GLint depth = AttribDepth();
        player.render(0, c.devices, &timeBase);
        EXPECT_EQ(AttribDepth(), depth) << c.what;
        EXPECT_EQ(GetRenderContext(), nullptr) << c.what;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.what;
    }
    VeskPlayerEffect sceneless;
    const GLint depth = AttribDepth();
    sceneless.render(0, &devices, &timeBase);
    EXPECT_EQ(AttribDepth(), depth);
    EXPECT_EQ(GetRenderContext(), nullptr);
}

}  // namespace
}  // namespace Vesk

namespace Vesk {
namespace {

// A device initialised again has a new context: the scene's program and texture names of the old
// one are let go, so that they load again at their next use.
TEST_F(PlayerFrameFixture, InitialisingTheDeviceAgainReleasesTheScenesProgramsAndTextures)
{
    UseCameras({{new Camera, {0, 0, 5}}});
    player.initialize(0, &devices, &timeBase);
    player.render(0, &devices, &timeBase);  // the scene is the effect's once drawn
    Pointer<TriMesh> mesh = new TriMesh;
    Pointer<VertexShader> shader = new VertexShader;
    shader->programId = 7;
    mesh->SetVertexShader(shader.Get());
    Pointer<Texture> texture = new Texture;
    GLuint name = 0;
    glGenTextures(1, &name);
    texture->rendererHandle = name;
    Pointer<TextureState> textures = new TextureState;
    textures->SetTexture(0, texture.Get());
    mesh->SetRenderState(textures.Get());
    scene->GetSceneRoot()->AttachChild(mesh.Get());

    player.initialize(0, &devices, &timeBase);
    EXPECT_EQ(shader->programId, 0u);
    EXPECT_EQ(texture->rendererHandle, 0u);
    EXPECT_FALSE(glIsTexture(name));
    scene->GetSceneRoot()->DetachChild(mesh.Get());
}

// Pixels the frame drew on a black clear, of the 64 x 48.
int DrawnPixels(const std::vector<std::uint8_t>& rgba)
{
    int drawn = 0;
    for (std::size_t i = 0; i < rgba.size(); i += 4) drawn += rgba[i] || rgba[i + 1] || rgba[i + 2];
    return drawn;
}

// A terrain page loaded with the scene draws only once its owner refines it: the player does,
// for the camera it draws with, and a camera nearer the page gets more triangles.
TEST_F(PlayerFrameFixture, TheScenesTerrainPageRefinesForTheCameraAndShows)
{
    std::vector<std::uint16_t> heights(33 * 33);
    for (int r = 0; r < 33; ++r)
        for (int c = 0; c < 33; ++c)
            heights[static_cast<std::size_t>(c + 33 * r)] =
                static_cast<std::uint16_t>(6000.0 + 4000.0 * std::sin(c / 4.0) * std::cos(r / 5.0) + (c * 7 + r * 13) % 3 * 1000);
    Pointer<TerrainPage> page = new TerrainPage(33, std::move(heights), {-16, -16}, 0.0f, 65.535f, 1.0f);
    page->AttachEffectState(new EffectModel);
    page->SetName("Terrain");
    // Both look straight down on the page, from far and then from near; their planes are the lens's.
    auto lens = [] {
        Pointer<Camera> camera = new Camera;
        camera->SetFov(60.0f);
        camera->SetFrustumFromFov(60.0f, 64.0f / 48.0f, 1.0f, 1000.0f);
        return camera;
    };
    UseCameras({{lens(), {0, 0, 400}}, {lens(), {0, 0, 40}}}, {page.Get()});
    auto* loaded = As<TerrainPage>(scene->GetSceneRoot()->GetObjectByName("Terrain"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetQueueCount(), 1);  // as set up by the load: the root block, not yet seen

    struct Shot {
        int camera;
        std::int32_t triangles = 0;
        int pixels = 0;
        bool centre = false;
    };
    Shot shots[] = {{0}, {1}};
    for (Shot& shot : shots) {
        Select(shot.camera);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        player.render(0, &devices, &timeBase);
        std::vector<std::uint8_t> rgba(64 * 48 * 4);
        glReadPixels(0, 0, 64, 48, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        shot.triangles = loaded->GetTriangleQuantity();
        shot.pixels = DrawnPixels(rgba);
        shot.centre = rgba[4 * (32 + 64 * 24)] != 0;
    }
    EXPECT_GT(shots[0].triangles, 0);
    EXPECT_GT(shots[1].triangles, shots[0].triangles);
    EXPECT_TRUE(shots[0].centre);
    EXPECT_TRUE(shots[1].centre);
    EXPECT_GT(shots[1].pixels, shots[0].pixels);  // nearer, the page covers more of the frame
}

}  // namespace
}  // namespace Vesk
