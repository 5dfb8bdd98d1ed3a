// The engine's mesh road against raw OpenGL: N textured, lit meshes drawn by the OpenGL renderer
// (states applied per mesh, arrays bound, the model effect's draw) and by a plain program drawing
// the same arrays with the same matrices. The plain program sets the states twice over: once a
// frame, as a hand-written program would, and again before each mesh, selecting every texture
// unit as the renderer's texture setter must (the driver revalidates its texture state at the
// next draw after a unit changes, which is most of the renderer's extra time). All sides draw
// into one context and time the same stretch of frames, cleared first and finished with glFinish;
// scene set-up stays outside it. Prints each per frame and the ratios for N = 1, 100 and 1000.
// Headless by default (SDL's offscreen driver).

#include "engine/core/DudaRenderContext.h"
#include "engine/core/Node.h"
#include "engine/effects/EffectModel.h"
#include "engine/geometry/TriMesh.h"
#include "engine/render/GLExtensions.h"
#include "engine/render/LightState.h"
#include "engine/render/OpenGLCamera.h"
#include "engine/render/TextureState.h"
#include "engine/render/ValueStates.h"
#include "engine/render/VidoZADOruzovuv.h"
#include "kit/gl/DeviceWindowC.h"
#include "tests/engine/gl/render/GLPictures.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace Vesk {
namespace {

constexpr int kSize = 256;
constexpr int kGrid = 8;  // quads a side of each mesh: 128 triangles
constexpr int kRounds = 5;  // best of: a shared machine is noisy

using Clock = std::chrono::steady_clock;

// A flat grid of unrolled triangles over (-1, -1) to (1, 1), facing the eye.
Pointer<TriMesh> GridMesh()
{
    const int vertices = 6 * kGrid * kGrid;
    auto* v = new SmartVector3fDataContainer(vertices);
    auto* n = new SmartVector3fDataContainer(vertices);
    auto* c = new SmartColorRGBDataContainer(vertices);
    auto* t = new SmartVector2fDataContainer(vertices);
    int k = 0;
    for (int y = 0; y < kGrid; ++y) {
        for (int x = 0; x < kGrid; ++x) {
            const int corners[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
            for (const auto& corner : corners) {
                const float u = float(x + corner[0]) / kGrid, w = float(y + corner[1]) / kGrid;
                (*v)[k] = {2 * u - 1, 2 * w - 1, 0};
                (*n)[k] = {0, 0, 1};
                (*c)[k] = {u, w, 1 - u};
                (*t)[k] = {u, w};
                ++k;
            }
        }
    }
    Pointer<TriMesh> mesh = new TriMesh(vertices, v, n, c, t, 2 * kGrid * kGrid, nullptr);
    mesh->AttachEffectState(new EffectModel);
    return mesh;
}

struct Scene {
    Pointer<Node> root = new Node;
    std::vector<Pointer<TriMesh>> meshes;
    Pointer<DirectionalLight> light = new DirectionalLight;
    Pointer<MaterialState> material = new MaterialState;
    Pointer<Texture> texture;
};

// N meshes side by side in the view at depth 4, under one light, material, texture and depth state.
Scene BuildScene(int count, Fixture::GLPictures& pictures)
{
    Scene scene;
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    const float cell = 8.0f / side;
    for (int i = 0; i < count; ++i) {
        Pointer<TriMesh> mesh = GridMesh();
        mesh->LocalTranslate() = {-4 + cell * (i % side + 0.5f), -4 + cell * (i / side + 0.5f), -4};
        mesh->LocalScale() = {0.4f * cell, 0.4f * cell, 1};
        scene.root->AttachChild(mesh.Get());
        scene.meshes.push_back(mesh);
    }
    std::vector<std::uint8_t> texels;
    for (int i = 0; i < 8 * 8; ++i) {
        const std::uint8_t on = ((i % 8) + (i / 8)) % 2 ? 255 : 64;
        texels.insert(texels.end(), {on, on, on});
    }
    // A still picture, as the show's are: made on its first bind, then only bound.
    const ClassKeyC still(Image::IMPORTER_CLASS_A, Image::PNG_IMPORTER_CLASS_B);
    scene.texture = pictures.Add("bench", new Fixture::GLPicture(8, 8, texels, still));
    scene.texture->apply = Texture::AM_MODULATE;
    Pointer<TextureState> textures = new TextureState;
    textures->SetTexture(0, scene.texture.Get());
    scene.light->diffuse = {1, 1, 1};
    scene.light->Direction() = {0.3f, -0.4f, -1};
    Pointer<LightState> lights = new LightState;
    lights->AttachLight(scene.light.Get());
    scene.material->ambient = {0.1f, 0.1f, 0.1f};
    Pointer<ZBufferState> depth = new ZBufferState;
    depth->enabled = 1;
    depth->writable = 1;
    depth->compare = CF_LEQUAL;
    for (RenderState* state : std::initializer_list<RenderState*>{textures.Get(), lights.Get(), scene.material.Get(),
                                                                   depth.Get()})
        scene.root->SetRenderState(state);
    scene.root->UpdateFromRoot(0.0f);
    Spatial::PropagateRenderStates(nullptr, *scene.root);
    return scene;
}

void EngineFrame(Renderer& renderer, Scene& scene)
{
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    renderer.ClearBuffers();
    renderer.InitializeState();
    renderer.DrawScene(*scene.root);
}

// The same OpenGL state the engine's setters leave for these meshes. The other texture units are
// switched off one by one, each selected in turn.
void RawStates(const Scene& scene, GLuint texture, int units)
{
    for (int u = 1; u < units; ++u) {
        glExtensions.glActiveTextureARB(GL_TEXTURE0_ARB + static_cast<GLenum>(u));
        glDisable(GL_TEXTURE_2D);
    }
    if (units > 1) glExtensions.glActiveTextureARB(GL_TEXTURE0_ARB);
    const DirectionalLight& light = *scene.light;
    const MaterialFields& m = *scene.material;
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    const GLfloat black[4] = {0, 0, 0, 1}, white[4] = {1, 1, 1, 1};
    const GLfloat toLight[4] = {-light.Direction().x, -light.Direction().y, -light.Direction().z, 0};
    glLightfv(GL_LIGHT0, GL_AMBIENT, black);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_SPECULAR, black);
    glLightfv(GL_LIGHT0, GL_POSITION, toLight);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
    const GLfloat ambient[4] = {m.ambient.r, m.ambient.g, m.ambient.b, 1 - m.alpha};
    const GLfloat diffuse[4] = {m.diffuse.r, m.diffuse.g, m.diffuse.b, 1 - m.alpha};
    glMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT, GL_SPECULAR, black);
    glMaterialfv(GL_FRONT, GL_EMISSION, black);
    glMaterialf(GL_FRONT, GL_SHININESS, 128.0f * m.shininess);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glEnable(GL_NORMALIZE);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
}

void RawFrame(const Scene& scene, GLuint texture, int units, bool perMesh)
{
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    RawStates(scene, texture, units);
    for (const Pointer<TriMesh>& mesh : scene.meshes) {
        if (perMesh) RawStates(scene, texture, units);
        Matrix4 world;
        mesh->BuildOffsetWorldMatrix(world);
        glPushMatrix();
        glMultMatrixf(world.Transpose().Data());
        glVertexPointer(3, GL_FLOAT, 0, mesh->GetVertices()->GetData());
        glNormalPointer(GL_FLOAT, 0, mesh->GetNormalContainer()->GetData());
        glColorPointer(3, GL_FLOAT, 0, mesh->GetColorContainer()->GetData());
        glTexCoordPointer(2, GL_FLOAT, 0, mesh->GetTextures(0)->GetData());
        glDrawArrays(GL_TRIANGLES, 0, 3 * mesh->GetTriangleQuantity());
        glPopMatrix();
    }
}

template <class Frame>
double TimeFrames(int frames, Frame frame)
{
    glFinish();
    const auto start = Clock::now();
    for (int f = 0; f < frames; ++f) frame();
    glFinish();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / frames;
}

int Run()
{
    std::unique_ptr<DeviceWindowC> window(DeviceWindowC::create(DEVICE_MODE_WINDOWED, kSize, kSize, 0));
    if (!window) {
        std::fprintf(stderr, "render bench: no OpenGL window\n");
        return 1;
    }
    SDL_GL_SetSwapInterval(0);
    Pointer<OpenGLCamera> camera = new OpenGLCamera;
    Pointer<OpenGLRenderer> renderer = new VidoZADOruzovuv;
    renderer->SetCamera(camera.Get());
    renderer->Resize(kSize, kSize);
    camera->SetFrustum(1.0f, 100.0f, -1.0f, 1.0f, 1.0f, -1.0f);
    renderer->QueryCapabilities();
    renderer->SetBackgroundColor({0.1f, 0.1f, 0.2f});
    DudaRenderContext context;
    context.SetForDrawing(nullptr, nullptr, nullptr);
    RenderContextScope scope(context);

    const int units = renderer->textureUnitCount;
    std::printf("%6s %8s %11s %11s %7s %15s %7s\n", "meshes", "frames", "engine ms", "raw GL ms", "ratio",
                "raw per mesh ms", "ratio");
    for (int count : {1, 100, 1000}) {
        Fixture::GLPictures pictures;
        Scene scene = BuildScene(count, pictures);
        EngineFrame(*renderer, scene);  // the texture is made on its first bind
        GLint texture = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        const int frames = std::clamp(4000 / count, 20, 2000);
        const GLuint name = static_cast<GLuint>(texture);
        double engine = 1e30, raw = 1e30, perMesh = 1e30;
        for (int round = 0; round < kRounds; ++round) {
            engine = std::min(engine, TimeFrames(frames, [&] { EngineFrame(*renderer, scene); }));
            raw = std::min(raw, TimeFrames(frames, [&] { RawFrame(scene, name, units, false); }));
            perMesh = std::min(perMesh, TimeFrames(frames, [&] { RawFrame(scene, name, units, true); }));
        }
        std::printf("%6d %8d %11.4f %11.4f %7.3f %15.4f %7.3f\n", count, frames, engine, raw, engine / raw, perMesh,
                    engine / perMesh);
        std::fflush(stdout);
    }
    return 0;
}

}  // namespace
}  // namespace Vesk

int main()
{
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    return Vesk::Run();
}
