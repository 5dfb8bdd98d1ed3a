// The scene plug-in's own cost. (1) One frame of a scene of 1,000 meshes, each moved by a Duda
// controller: the player effect's update and draw against raw OpenGL drawing the same arrays with
// the same matrices, both timed over the same frames with the GPU finished. (2) The show scene's
// import against the raw read of its file's bytes. Prints both sides and the ratios. Headless by
// default (SDL's offscreen driver).
//   scene_bench [show.vesk]
#include "binding/BindingFactories.h"
#include "binding/SceneFile.h"
#include "binding/VectorDudaControllers.h"
#include "binding/VeskPlayerEffect.h"
#include "binding/VeskSceneImporter.h"
#include "engine/core/Stream.h"
#include "engine/effects/EffectModel.h"
#include "engine/geometry/TriMesh.h"
#include "engine/render/VidoZADOruzovuv.h"
#include "kit/core/DeviceSetC.h"
#include "kit/core/FileListC.h"
#include "kit/core/TimeBaseC.h"
#include "kit/gl/GraphicsDeviceC.h"

#include <SDL_opengl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kMeshes = 1000;
constexpr int kFrames = 200;
constexpr int kRounds = 5;  // best of: a shared machine is noisy

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

Vesk::Vector3 GridPlace(int i) { return {float(i % 40) - 20.0f, float(i / 40) - 12.0f, 0.0f}; }

// A small triangle (3 vertices, one triangle) per mesh, placed on a 40 x 25 grid and moved 5
// units away over its first second.
Vesk::Pointer<Vesk::Node> MakeField()
{
    Vesk::Pointer<Vesk::Node> world = new Vesk::Node(kMeshes + 1, 16);
    auto* camera = new Vesk::Camera;
    camera->SetFrustumNear(1.0f);
    camera->SetFrustumFar(200.0f);
    auto* eye = new Vesk::CameraNode(camera);
    eye->LocalTranslate() = {0, 0, 60};
    world->AttachChild(eye);
    for (int i = 0; i < kMeshes; ++i) {
        auto* vertices = new Vesk::SmartVector3fDataContainer(3);
        vertices->GetData()[0] = {-0.4f, -0.4f, 0};
        vertices->GetData()[1] = {0.4f, -0.4f, 0};
        vertices->GetData()[2] = {0, 0.4f, 0};
        auto* indices = new Vesk::SmartIntDataContainer(3);
        for (int k = 0; k < 3; ++k) indices->GetData()[k] = k;
        auto* mesh = new Vesk::TriMesh(3, vertices, nullptr, nullptr, nullptr, 1, indices);
        mesh->AttachEffectState(new Vesk::EffectModel);
        const Vesk::Vector3 at = GridPlace(i);
        mesh->LocalTranslate() = at;
        auto* move = new Vesk::Vector3DudaController;
        move->SetFlag(1);
        move->SetParamId(Vesk::Spatial::PARAM_LOCAL_TRANSLATE);
        Vesk::Vector3RawKey a, b;
        a.value.v[0] = at.x, a.value.v[1] = at.y;
        b = a;
        b.time = 1.0f;
        b.value.v[2] = -5.0f;
        move->SetRawKeys(std::make_unique<Vesk::Vector3DudaController::RawKeys>(Vesk::Vector3DudaController::RawKeys{a, b}));
        mesh->AttachController(move);
        world->AttachChild(mesh);
    }
    return world;
}

double PlayerMs(Vesk::VeskPlayerEffect& player, DeviceSetC& devices, TimeBaseC& timeBase)
{
    double best = 1e30;
    for (int round = 0; round < kRounds; ++round) {
        glFinish();
        const auto start = Clock::now();
        for (int f = 0; f < kFrames; ++f) {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            player.render(f * 10, &devices, &timeBase);
        }
        glFinish();
        best = std::min(best, Ms(start, Clock::now()));
    }
    return best;
}

// The same arrays and motion drawn straight, as a hand-written program would: each mesh moved
// between its two keys at the frame's time, under the camera's view and projection, its
// triangles drawn through its indices, as the model effect draws them. With `restate`, the
// renderer's default states go to OpenGL again before each mesh, as the player's renderer must
// send each mesh's states: what is left over is the scene's own cost.
double RawMs(Vesk::Node& world, Vesk::VeskPlayerEffect& player, DeviceSetC& devices, TimeBaseC& timeBase,
             Vesk::Renderer* restate)
{
    player.render(0, &devices, &timeBase);  // the projection and view in force, as the player leaves them
    float view[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, view);
    std::vector<Vesk::TriMesh*> meshes;
    for (int i = 1; i < world.GetQuantity(); ++i) meshes.push_back(static_cast<Vesk::TriMesh*>(world.GetChild(i).Get()));
    double best = 1e30;
    glEnableClientState(GL_VERTEX_ARRAY);
    for (int round = 0; round < kRounds; ++round) {
        glFinish();
        const auto start = Clock::now();
        for (int f = 0; f < kFrames; ++f) {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            const float s = std::min(static_cast<float>(f * 10 * timeBase.get_seconds_per_tick()), 1.0f);
            for (int i = 0; i < kMeshes; ++i) {
                const Vesk::TriMesh* mesh = meshes[static_cast<std::size_t>(i)];
                const Vesk::Vector3 at = GridPlace(i);
                if (restate) {
                    restate->InitializeState();
                    glMatrixMode(GL_MODELVIEW);
                }
                glLoadMatrixf(view);
                glTranslatef(at.x, at.y, -5.0f * s);
                glVertexPointer(3, GL_FLOAT, 0, mesh->GetVertices()->GetData());
                glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, mesh->GetIndices()->GetData());
            }
        }
        glFinish();
        best = std::min(best, Ms(start, Clock::now()));
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    return best;
}

void LoadBench(const char* path)
{
    double load = 1e30, read = 1e30;
    for (int round = 0; round < kRounds * 4; ++round) {
        auto start = Clock::now();
        std::ifstream file(path, std::ios::binary | std::ios::ate);
        std::vector<char> bytes(static_cast<std::size_t>(file.tellg()));
        file.seekg(0).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        read = std::min(read, Ms(start, Clock::now()));
        start = Clock::now();
        Vesk::VeskSceneImporter importer;
        if (!importer.load_file(path, nullptr)) {
            std::fprintf(stderr, "cannot import %s\n", path);
            std::exit(1);
        }
        load = std::min(load, Ms(start, Clock::now()));
    }
    std::printf("scene load: import %.3f ms, raw read %.3f ms, ratio %.2f (target <= 1.2)\n", load, read, load / read);
}

}  // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    Vesk::RegisterBindingFactories();
    DeviceSetC devices;
    auto* device = new GraphicsDeviceC;
    if (!device->init(nullptr, nullptr, 123, DEVICE_MODE_WINDOWED, 320, 240, 0, nullptr)) {
        std::fprintf(stderr, "no OpenGL device\n");
        return 1;
    }
    device->get_viewport()->set_layout({0, 0, 320, 240});
    device->get_viewport()->set_view({0, 0, 320, 240});
    devices.add(device);

    const std::string path = (std::filesystem::temp_directory_path() / "scene_bench_field.vesk").string();
    {
        Vesk::Stream stream;
        stream.Insert(MakeField().Get());
        if (!Vesk::WriteSceneFile(stream, path)) return 1;
    }
    FileListC files;
    auto* scene = new Vesk::VeskSceneImporter;
    if (!scene->load_file(path.c_str(), &files)) return 1;
    std::filesystem::remove(path);
    TimeBaseC timeBase(120.0, 4, 2);
    Vesk::VeskPlayerEffect player;
    player.initialize(1, &devices, &timeBase);
    player.set_default_file(0, files.add_file(scene, nullptr));
    static_cast<Vector2ParamC*>(player.get_group(0)->get_param(0))->set_val(0, {160, 120});
    static_cast<Vector2ParamC*>(player.get_group(1)->get_param(0))->set_val(0, {320, 240});

    const double playerMs = PlayerMs(player, devices, timeBase);
    Vesk::Node& world = *static_cast<Vesk::Node*>(scene->GetSceneRoot()->GetChild(0).Get());
    const double rawMs = RawMs(world, player, devices, timeBase, nullptr);
    Vesk::Pointer<Vesk::OpenGLRenderer> renderer = new Vesk::VidoZADOruzovuv;
    renderer->QueryCapabilities();
    const double restatedMs = RawMs(world, player, devices, timeBase, renderer.Get());
    std::printf("%d meshes, %d frames: player %.3f ms/frame, raw OpenGL %.3f ms/frame, ratio %.2f (target <= 1.05)\n",
                kMeshes, kFrames, playerMs / kFrames, rawMs / kFrames, playerMs / rawMs);
    std::printf("  raw OpenGL sending the default states before each mesh %.3f ms/frame, ratio %.2f\n",
                restatedMs / kFrames, playerMs / restatedMs);
    if (argc > 1) LoadBench(argv[1]);
    return 0;
}
