// The engine's frame against raw OpenGL. N textured, lit boxes, each under its own node that turns
// every frame, one shared texture and one directional light, in a 640 x 480 window with swap
// interval 0, drawn into one context by three sides that take turns:
//   engine     the nodes turned, the render states propagated, the scene updated (transforms
//              and bounds) and drawn by the OpenGL renderer, as the player effect does;
//   raw calls  a plain program composing the same matrices and making the GL calls the renderer
//              makes: the default states at the start of the frame, then for each box the
//              thirteen setters' calls, the matrix load, the array binds and the draw;
//   raw once   the same matrices and draws, with the states and arrays set once a frame.
// Then the scene update alone (the world transforms and bounds, from local transforms set once)
// against a plain loop that composes the same local and world matrices.
// Each stretch of frames is timed in main-thread processor time and in wall time, between two
// glFinish calls. The sides run in rounds, their order turning from round to round; a ratio is
// taken within each round, and its median is printed with its spread, the lowest and highest
// round. Headless by default (SDL's offscreen driver).
//   frame_bench [rounds [boxes...]]     (11 rounds of 100, 1000 and 5000 boxes by default)
// With GD_FRAME_BENCH_SIDE set to one side (engine, calls, once, update or plain), that side alone
// runs `rounds` frames at each count, untimed against the others, for a profiler.
// frame_bench_check is built from the same source with every GL entry point the sides call
// recorded: it draws one frame of the engine and of the plain program making the same calls and
// compares the two (exit 1 when they differ).

#include "engine/core/DudaRenderContext.h"
#include "engine/core/Node.h"
#include "engine/effects/EffectModel.h"
#include "engine/geometry/TriMesh.h"
#include "engine/render/LightState.h"
#include "engine/render/OpenGLCamera.h"
#include "engine/render/TextureState.h"
#include "engine/render/ValueStates.h"
#include "engine/render/VidoZADOruzovuv.h"
#include "kit/gl/DeviceWindowC.h"
#include "kit/gl/GLEntryC.h"
#include "tests/engine/gl/render/GLPictures.h"
#ifdef GD_FRAME_BENCH_CHECK
#include "bench/GLCallTrace.h"
#endif

#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Vesk {
namespace {

constexpr int kWidth = 640, kHeight = 480;

void* LookUp(const char* name)
{
#ifdef GD_FRAME_BENCH_CHECK
    return GLCallTrace::Lookup(name);
#else
    return SDL_GL_GetProcAddress(name);
#endif
}

// ---------------------------------------------------------------- the scene

// A unit box of 24 vertices (four a face, with the face's normal and the whole picture on each
// face) and 12 triangles, the same arrays for every box.
struct BoxArrays {
    Pointer<SmartVector3fDataContainer> vertices = new SmartVector3fDataContainer(24);
    Pointer<SmartVector3fDataContainer> normals = new SmartVector3fDataContainer(24);
    Pointer<SmartVector2fDataContainer> uvs = new SmartVector2fDataContainer(24);
    Pointer<SmartIntDataContainer> indices = new SmartIntDataContainer(36);

    BoxArrays()
    {
        const Vector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int face = 0; face < 6; ++face) {
            const int a = face / 2;
            const float side = face % 2 ? -1.0f : 1.0f;
            const Vector3 n = axes[a] * side, u = axes[(a + 1) % 3] * side, v = axes[(a + 2) % 3];
            for (int k = 0; k < 4; ++k) {
                const int i = 4 * face + k;
                (*vertices)[i] = (n + u * corners[k][0] + v * corners[k][1]) * 0.5f;
                (*normals)[i] = n;
                (*uvs)[i] = {0.5f * (corners[k][0] + 1), 0.5f * (corners[k][1] + 1)};
            }
            const int quad[6] = {0, 1, 2, 0, 2, 3};
            for (int k = 0; k < 6; ++k) (*indices)[6 * face + k] = 4 * face + quad[k];
        }
    }
};

// As the show's picture importer binds a still picture: made on the first bind, then bound.
class StillPicture : public Fixture::GLPicture {
public:
    using GLPicture::GLPicture;
    uint32_t bind(GraphicsDeviceC* device, uint8_t* created) override
    {
        *created = name == 0;
        if (name)
            glBindTexture(GL_TEXTURE_2D, name);
        else
            bind_texture(device, 0);
        return name;
    }
};

struct Scene {
    BoxArrays arrays;
    Fixture::GLPictures pictures;
    Pointer<Node> root = new Node;
    std::vector<Node*> turners;  // held by the root
    std::vector<Vector3> places, axes, sizes;
    Pointer<DirectionalLight> light = new DirectionalLight;
    Pointer<MaterialState> material = new MaterialState;
    Pointer<ZBufferState> depth = new ZBufferState;
    Pointer<Texture> texture;
    StillPicture* picture = nullptr;
};

// The boxes in rows and columns that fill the view at depth 10, each turning about an axis of
// its own.
std::unique_ptr<Scene> BuildScene(int count)
{
    auto scene = std::make_unique<Scene>();
    const int columns = static_cast<int>(std::ceil(std::sqrt(count * 4.0 / 3.0)));
    const int rows = (count + columns - 1) / columns;
    const float cell = std::min(8.0f / columns, 6.0f / rows);
    for (int i = 0; i < count; ++i) {
        auto* turner = new Node;
        turner->LocalTranslate() = {cell * (i % columns - 0.5f * (columns - 1)), cell * (i / columns - 0.5f * (rows - 1)),
                                    -10.0f};
        auto* box = new TriMesh(24, scene->arrays.vertices.Get(), scene->arrays.normals.Get(), nullptr,
                                scene->arrays.uvs.Get(), 12, scene->arrays.indices.Get());
        box->AttachEffectState(new EffectModel);
        box->LocalScale() = Vector3(0.6f, 0.6f, 0.6f) * cell;
        turner->AttachChild(box);
        scene->root->AttachChild(turner);
        scene->turners.push_back(turner);
        scene->places.push_back(turner->LocalTranslate());
        scene->sizes.push_back(box->LocalScale());
        const float a = 0.7f * static_cast<float>(i);
        scene->axes.push_back(Vector3(std::cos(a), std::sin(a), 0.5f).Normalized());
    }

    std::vector<std::uint8_t> texels;
    for (int i = 0; i < 16 * 16; ++i) {
        const std::uint8_t on = ((i % 16) / 4 + (i / 16) / 4) % 2 ? 255 : 96;
        texels.insert(texels.end(), {on, on, on});
    }
    const ClassKeyC still(Image::IMPORTER_CLASS_A, Image::PNG_IMPORTER_CLASS_B);
    scene->picture = new StillPicture(16, 16, texels, still);
    scene->texture = scene->pictures.Add("boxes", scene->picture);
    scene->texture->apply = Texture::AM_MODULATE;
    Pointer<TextureState> textures = new TextureState;
    textures->SetTexture(0, scene->texture.Get());
    scene->light->diffuse = {1, 1, 1};
    scene->light->ambient = {0.2f, 0.2f, 0.2f};
    scene->light->Direction() = Vector3(0.3f, -0.4f, -1).Normalized();
    Pointer<LightState> lights = new LightState;
    lights->AttachLight(scene->light.Get());
    scene->material->ambient = {0.3f, 0.3f, 0.3f};
    scene->material->diffuse = {0.9f, 0.8f, 0.7f};
    scene->material->alpha = 0.0f;
    scene->depth->enabled = 1;
    scene->depth->writable = 1;
    scene->depth->compare = CF_LEQUAL;
    for (RenderState* state : std::initializer_list<RenderState*>{textures.Get(), lights.Get(), scene->material.Get(),
                                                                   scene->depth.Get()})
        scene->root->SetRenderState(state);
    scene->root->UpdateFromRoot(0.0f);
    Spatial::PropagateRenderStates(nullptr, *scene->root);
    return scene;
}

float TimeOf(int frame) { return static_cast<float>(frame) / 60.0f; }

Quaternion TurnOf(const Scene& scene, int i, int frame)
{
    return Quaternion::FromAxisAngle(scene.axes[static_cast<std::size_t>(i)], TimeOf(frame) + 0.1f * i);
}

// Cleared, the projection and view of every side.
void BeginFrame()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// ---------------------------------------------------------------- the engine

// The application's part: each node's local rotation for the frame.
void EngineTurn(Scene& scene, int frame)
{
    for (int i = 0; i < static_cast<int>(scene.turners.size()); ++i)
        scene.turners[static_cast<std::size_t>(i)]->LocalRotate() = TurnOf(scene, i, frame);
}

void EngineFrame(Scene& scene, Renderer& renderer, int frame)
{
    EngineTurn(scene, frame);
    Spatial::PropagateRenderStates(nullptr, *scene.root);
    scene.root->UpdateTransformAndBound(TimeOf(frame), true);
    BeginFrame();
    renderer.InitializeState();
    renderer.DrawScene(*scene.root);
}

// ---------------------------------------------------------------- the plain programs

// What the plain programs hand OpenGL, worked out once from the scene's states and the
// renderer's capabilities, as a program written for this scene would hold it.
struct Raw {
    using UnitEntry = void(APIENTRY*)(GLenum);
    UnitEntry activeTexture = nullptr;
    UnitEntry clientActiveTexture = nullptr;
    int units = 1;
    bool separateSpecular = false;
    GLuint texture = 0;
    GLfloat black[4] = {0, 0, 0, 1};
    GLfloat lightAmbient[4], lightDiffuse[4], lightSpecular[4], lightPosition[4];
    struct Material {
        GLfloat emission[4], ambient[4], diffuse[4], specular[4], shininess;
    } material, defaultMaterial;
    GLfloat textureColor[4];
    const GLfloat* vertices;
    const GLfloat* normals;
    const GLfloat* uvs;
    const GLint* indices;
    Vector3 rootTranslate;
    Quaternion rootRotate;
    std::vector<Quaternion> turns;  // the nodes' local rotations
    std::vector<Matrix4> nodeWorlds, boxWorlds;
};

void Fill(GLfloat (&out)[4], const ColorRGB& c, float a) { out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = a; }

void FillMaterial(Raw::Material& out, const MaterialFields& m)
{
    Fill(out.emission, m.emissive, 1);
    Fill(out.ambient, m.ambient, 1 - m.alpha);
    Fill(out.diffuse, m.diffuse, 1 - m.alpha);
    Fill(out.specular, m.specular, 1 - m.alpha);
    out.shininess = std::clamp(128 * m.shininess, 0.0f, 128.0f);
}

Raw MakeRaw(const Scene& scene, const OpenGLRenderer& renderer)
{
    Raw raw;
    raw.activeTexture = reinterpret_cast<Raw::UnitEntry>(LookUp("glActiveTextureARB"));
    raw.clientActiveTexture = reinterpret_cast<Raw::UnitEntry>(LookUp("glClientActiveTextureARB"));
    raw.units = renderer.textureUnitCount;
    raw.separateSpecular = renderer.separateSpecular;
    raw.texture = scene.picture->name;
    const DirectionalLight& light = *scene.light;
    Fill(raw.lightAmbient, light.ambient, 1);
    Fill(raw.lightDiffuse, light.diffuse * light.intensity, 1);
    Fill(raw.lightSpecular, light.specular, 1);
    const Vector3 toLight = -light.Direction();
    raw.lightPosition[0] = toLight.x, raw.lightPosition[1] = toLight.y, raw.lightPosition[2] = toLight.z;
    raw.lightPosition[3] = 0;
    FillMaterial(raw.material, *scene.material);
    FillMaterial(raw.defaultMaterial, MaterialFields());
    Fill(raw.textureColor, scene.texture->blendColor, 0);
    raw.vertices = &scene.arrays.vertices->GetData()->x;
    raw.normals = &scene.arrays.normals->GetData()->x;
    raw.uvs = &scene.arrays.uvs->GetData()->x;
    raw.indices = scene.arrays.indices->GetData();
    raw.rootTranslate = scene.root->LocalTranslate();
    raw.rootRotate = scene.root->LocalRotate();
    raw.turns.resize(scene.turners.size());
    raw.nodeWorlds.resize(scene.turners.size());
    raw.boxWorlds.resize(scene.turners.size());
    return raw;
}

void PlainTurn(Raw& raw, const Scene& scene, int frame)
{
    for (std::size_t i = 0; i < raw.turns.size(); ++i) raw.turns[i] = TurnOf(scene, static_cast<int>(i), frame);
}

// The same local and world matrices the scene update composes: root, turning node, box.
void PlainUpdate(Raw& raw, const Scene& scene)
{
    const Vector3 one(1, 1, 1);
    const Matrix4 root = ComposeTransform(raw.rootTranslate, raw.rootRotate, one, Quaternion());
    for (std::size_t i = 0; i < raw.boxWorlds.size(); ++i) {
        raw.nodeWorlds[i] = root * ComposeTransform(scene.places[i], raw.turns[i], one, Quaternion());
        raw.boxWorlds[i] = raw.nodeWorlds[i] * ComposeTransform(Vector3(), Quaternion(), scene.sizes[i], Quaternion());
    }
}

// The material setter's calls, then the polygon offset's and the shade's, which follow it in the
// setters' order with their defaults in both of the plain programs' lists.
void RawMaterialToShade(const Raw::Material& m)
{
    glMaterialfv(GL_FRONT, GL_EMISSION, m.emission);
    glMaterialfv(GL_FRONT, GL_AMBIENT, m.ambient);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, m.diffuse);
    glMaterialfv(GL_FRONT, GL_SPECULAR, m.specular);
    glMaterialf(GL_FRONT, GL_SHININESS, m.shininess);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_POLYGON_OFFSET_LINE);
    glDisable(GL_POLYGON_OFFSET_POINT);
    glShadeModel(GL_SMOOTH);
}

// Renderer::InitializeState's calls: every type's default state in the setters' order, then the
// OpenGL renderer's own.
void RawDefaults(const Raw& raw)
{
    glDisable(GL_BLEND);  // alpha
    glDisable(GL_ALPHA_TEST);
    glEnable(GL_CULL_FACE);  // cull
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    glDisable(GL_DITHER);    // dither
    glDisable(GL_FOG);       // fog
    glDisable(GL_LIGHTING);  // light: none
    RawMaterialToShade(raw.defaultMaterial);  // material, polygon offset, shade
    for (int u = 0; u < raw.units; ++u) {  // texture: none
        if (raw.units > 1) raw.activeTexture(GL_TEXTURE0_ARB + u);
        glDisable(GL_TEXTURE_2D);
    }
    if (raw.units > 1) raw.activeTexture(GL_TEXTURE0_ARB);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);  // wireframe
    glDisable(GL_DEPTH_TEST);                   // z-buffer
    glDepthFunc(GL_ALWAYS);
    glDepthMask(GL_FALSE);
    glEnableClientState(GL_VERTEX_ARRAY);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, raw.black);
    glDisable(GL_LINE_STIPPLE);
    glEnable(GL_NORMALIZE);
}

// A box's states as its collapsed list gives them: the root's texture, light, material and depth
// states and the defaults of the rest, in the renderer's type order.
void RawBoxStates(const Raw& raw)
{
    glDisable(GL_BLEND);  // alpha
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_DITHER);    // dither
    glEnable(GL_CULL_FACE);  // cull
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    glDisable(GL_FOG);  // fog
    glEnable(GL_LIGHTING);  // light: one directional light
    glEnable(GL_LIGHT0);
    glLightfv(GL_LIGHT0, GL_AMBIENT, raw.lightAmbient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, raw.lightDiffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, raw.lightSpecular);
    glLightf(GL_LIGHT0, GL_CONSTANT_ATTENUATION, 1.0f);
    glLightf(GL_LIGHT0, GL_LINEAR_ATTENUATION, 0.0f);
    glLightf(GL_LIGHT0, GL_QUADRATIC_ATTENUATION, 0.0f);
    glLightfv(GL_LIGHT0, GL_POSITION, raw.lightPosition);
    const GLfloat down[3] = {0.0f, 0.0f, -1.0f};
    glLightf(GL_LIGHT0, GL_SPOT_CUTOFF, 180.0f);
    glLightfv(GL_LIGHT0, GL_SPOT_DIRECTION, down);
    glLightf(GL_LIGHT0, GL_SPOT_EXPONENT, 0.0f);
    if (raw.separateSpecular) glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SINGLE_COLOR);
    for (GLenum j = 1; j < 8; ++j) glDisable(GL_LIGHT0 + j);
    RawMaterialToShade(raw.material);  // material, polygon offset, shade
    if (raw.units > 1) raw.activeTexture(GL_TEXTURE0_ARB);  // texture: the picture on unit 0
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, raw.texture);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, raw.textureColor);
    glDisable(GL_TEXTURE_GEN_Q);
    glDisable(GL_TEXTURE_GEN_R);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    for (int u = 1; u < raw.units; ++u) {
        raw.activeTexture(GL_TEXTURE0_ARB + u);
        glDisable(GL_TEXTURE_2D);
    }
    if (raw.units > 1) raw.activeTexture(GL_TEXTURE0_ARB);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);  // wireframe
    glEnable(GL_DEPTH_TEST);                    // z-buffer
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
}

// The mesh draw's array binds: vertices, normals, no colours, coordinates on unit 0 only.
void RawArrays(const Raw& raw)
{
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, raw.vertices);
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, 0, raw.normals);
    glDisableClientState(GL_COLOR_ARRAY);
    for (int u = 0; u < raw.units; ++u) {
        if (raw.units > 1) raw.clientActiveTexture(GL_TEXTURE0_ARB + u);
        if (u == 0) {
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(2, GL_FLOAT, 0, raw.uvs);
        } else {
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        }
    }
    if (raw.units > 1) raw.clientActiveTexture(GL_TEXTURE0_ARB);
}

void RawFrame(Raw& raw, const Scene& scene, int frame, bool perBox)
{
    PlainTurn(raw, scene, frame);
    PlainUpdate(raw, scene);
    BeginFrame();
    RawDefaults(raw);
    if (!perBox) {
        RawBoxStates(raw);
        RawArrays(raw);
    }
    for (const Matrix4& world : raw.boxWorlds) {
        if (perBox) RawBoxStates(raw);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glMultMatrixf(world.Transpose().Data());
        if (perBox) RawArrays(raw);
        glDrawElements(GL_TRIANGLES, 36, GL_UNSIGNED_INT, raw.indices);
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
    }
}

// ---------------------------------------------------------------- timing

#ifndef GD_FRAME_BENCH_CHECK

// The scene update alone: transforms and bounds from the local transforms in place.
void EngineUpdate(Scene& scene, int frame) { scene.root->UpdateTransformAndBound(TimeOf(frame), true); }

struct Cost {
    double cpu = 0.0, wall = 0.0;  // per frame, milliseconds
};

double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec * 1e-6;
}

// Frames from `first` on, the GPU finished before and after.
Cost TimeFrames(int first, int frames, const std::function<void(int)>& frame)
{
    glFinish();
    const double cpu = ThreadCpuMs();
    const auto wall = std::chrono::steady_clock::now();
    for (int f = first; f < first + frames; ++f) frame(f);
    glFinish();
    const double wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall).count();
    return {(ThreadCpuMs() - cpu) / frames, wallMs / frames};
}

struct Spread {
    double median, low, high;
};

Spread SpreadOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
    return {median, values.front(), values.back()};
}

std::string Ratio(const std::vector<double>& ratios)
{
    const Spread s = SpreadOf(ratios);
    char text[64];
    std::snprintf(text, sizeof text, "%5.2f [%4.2f-%4.2f]", s.median, s.low, s.high);
    return text;
}

// Each side's stretch once a round, in an order that turns from round to round; returns each
// side's cost per round.
std::vector<std::vector<Cost>> RunRounds(int rounds, int frames, const std::vector<std::function<void(int)>>& sides)
{
    const int n = static_cast<int>(sides.size());
    std::vector<std::vector<Cost>> costs(sides.size());
    for (int s = 0; s < n; ++s) TimeFrames(0, std::max(frames / 4, 2), sides[static_cast<std::size_t>(s)]);  // warm-up
    for (int r = 0; r < rounds; ++r)
        for (int k = 0; k < n; ++k) {
            const int s = (r + k) % n;
            costs[static_cast<std::size_t>(s)].push_back(TimeFrames(r * frames, frames, sides[static_cast<std::size_t>(s)]));
        }
    return costs;
}

std::vector<double> Ratios(const std::vector<Cost>& a, const std::vector<Cost>& b, double Cost::*field)
{
    std::vector<double> ratios;
    for (std::size_t r = 0; r < a.size(); ++r) ratios.push_back(a[r].*field / b[r].*field);
    return ratios;
}

std::vector<double> Field(const std::vector<Cost>& costs, double Cost::*field)
{
    std::vector<double> values;
    for (const Cost& c : costs) values.push_back(c.*field);
    return values;
}

#endif

struct Setup {
    std::unique_ptr<DeviceWindowC> window;
    Pointer<OpenGLCamera> camera = new OpenGLCamera;
    Pointer<OpenGLRenderer> renderer = new VidoZADOruzovuv;
    DudaRenderContext context;
};

bool Open(Setup& setup)
{
    setup.window.reset(DeviceWindowC::create(DEVICE_MODE_WINDOWED, kWidth, kHeight, 0));
    if (!setup.window) {
        std::fprintf(stderr, "frame bench: no OpenGL window\n");
        return false;
    }
    SDL_GL_SetSwapInterval(0);
    setup.renderer->SetCamera(setup.camera.Get());
    setup.renderer->Resize(kWidth, kHeight);
    setup.renderer->QueryCapabilities();
    setup.renderer->SetBackgroundColor({0.1f, 0.1f, 0.2f});
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-0.4, 0.4, -0.3, 0.3, 1.0, 100.0);
    setup.context.SetForDrawing(nullptr, nullptr, nullptr);
    return true;
}

#ifdef GD_FRAME_BENCH_CHECK

int Check()
{
    gl_set_proc_lookup(&GLCallTrace::Lookup);
    Setup setup;
    if (!Open(setup)) return 1;
    RenderContextScope scope(setup.context);
    std::unique_ptr<Scene> scene = BuildScene(3);
    EngineFrame(*scene, *setup.renderer, 0);  // the picture is made on its first bind
    Raw raw = MakeRaw(*scene, *setup.renderer);
    GLCallTrace::Start();
    EngineFrame(*scene, *setup.renderer, 1);
    const std::vector<std::string> engine = GLCallTrace::Stop();
    GLCallTrace::Start();
    RawFrame(raw, *scene, 1, true);
    const std::vector<std::string> plain = GLCallTrace::Stop();
    const std::size_t n = std::min(engine.size(), plain.size());
    std::size_t i = 0;
    while (i < n && engine[i] == plain[i]) ++i;
    if (i == engine.size() && i == plain.size()) {
        std::printf("frame bench check: the same %zu calls for 3 boxes\n", engine.size());
        return 0;
    }
    std::printf("frame bench check: call %zu differs (engine %zu calls, plain %zu)\n", i, engine.size(), plain.size());
    for (std::size_t k = i > 3 ? i - 3 : 0; k < std::min(i + 4, std::max(engine.size(), plain.size())); ++k)
        std::printf("  %4zu  %-60s | %s\n", k, k < engine.size() ? engine[k].c_str() : "-",
                    k < plain.size() ? plain[k].c_str() : "-");
    return 1;
}

#else

// One side alone at each count, for a profiler: `side` is engine, calls, once, update or plain.
int RunSide(const std::string& side, int frames, const std::vector<int>& counts)
{
    Setup setup;
    if (!Open(setup)) return 1;
    RenderContextScope scope(setup.context);
    for (int count : counts) {
        std::unique_ptr<Scene> scene = BuildScene(count);
        EngineFrame(*scene, *setup.renderer, 0);
        Raw raw = MakeRaw(*scene, *setup.renderer);
        EngineTurn(*scene, 1);
        PlainTurn(raw, *scene, 1);
        const std::function<void(int)> frame =
            side == "engine"   ? std::function<void(int)>([&](int f) { EngineFrame(*scene, *setup.renderer, f); })
            : side == "calls"  ? [&](int f) { RawFrame(raw, *scene, f, true); }
            : side == "once"   ? [&](int f) { RawFrame(raw, *scene, f, false); }
            : side == "update" ? [&](int f) { EngineUpdate(*scene, f); }
            : side == "plain"  ? std::function<void(int)>([&](int) { PlainUpdate(raw, *scene); })
                               : nullptr;
        if (!frame) {
            std::fprintf(stderr, "frame bench: no side %s (engine, calls, once, update or plain)\n", side.c_str());
            return 1;
        }
        const Cost cost = TimeFrames(1, frames, frame);
        std::printf("%s %d boxes: %.3f ms a frame\n", side.c_str(), count, cost.cpu);
    }
    return 0;
}

int Run(int rounds, const std::vector<int>& counts)
{
    Setup setup;
    if (!Open(setup)) return 1;
    RenderContextScope scope(setup.context);
    std::printf("%d rounds; main-thread processor time per frame (median), ratios as median [lowest-highest]\n",
                rounds);
    std::printf("%6s %6s %10s %10s %10s %20s %20s %20s\n", "boxes", "frames", "engine ms", "calls ms", "once ms",
                "engine/calls", "engine/once", "wall engine/calls");
    std::vector<std::string> updates;
    for (int count : counts) {
        std::unique_ptr<Scene> scene = BuildScene(count);
        EngineFrame(*scene, *setup.renderer, 0);  // the picture is made on its first bind
        Raw raw = MakeRaw(*scene, *setup.renderer);
        const int frames = std::clamp(20000 / count, 4, 200);
        const auto costs = RunRounds(rounds, frames,
                                     {[&](int f) { EngineFrame(*scene, *setup.renderer, f); },
                                      [&](int f) { RawFrame(raw, *scene, f, true); },
                                      [&](int f) { RawFrame(raw, *scene, f, false); }});
        std::printf("%6d %6d %10.3f %10.3f %10.3f %20s %20s %20s\n", count, frames,
                    SpreadOf(Field(costs[0], &Cost::cpu)).median, SpreadOf(Field(costs[1], &Cost::cpu)).median,
                    SpreadOf(Field(costs[2], &Cost::cpu)).median, Ratio(Ratios(costs[0], costs[1], &Cost::cpu)).c_str(),
                    Ratio(Ratios(costs[0], costs[2], &Cost::cpu)).c_str(),
                    Ratio(Ratios(costs[0], costs[1], &Cost::wall)).c_str());
        std::fflush(stdout);

        const int updateFrames = std::max(2000000 / count, 20);
        EngineTurn(*scene, 1);
        PlainTurn(raw, *scene, 1);
        const auto update = RunRounds(rounds, updateFrames,
                                      {[&](int f) { EngineUpdate(*scene, f); }, [&](int) { PlainUpdate(raw, *scene); }});
        char line[160];
        std::snprintf(line, sizeof line, "%6d %8d %14.1f %14.1f %20s", count, updateFrames,
                      1e6 * SpreadOf(Field(update[0], &Cost::cpu)).median / count,
                      1e6 * SpreadOf(Field(update[1], &Cost::cpu)).median / count,
                      Ratio(Ratios(update[0], update[1], &Cost::cpu)).c_str());
        updates.push_back(line);
    }
    std::printf("\nscene update alone (transforms and bounds; the plain loop composes the same matrices),\n"
                "main-thread processor time per box (median)\n");
    std::printf("%6s %8s %14s %14s %20s\n", "boxes", "frames", "engine ns", "plain ns", "engine/plain");
    for (const std::string& line : updates) std::printf("%s\n", line.c_str());
    return 0;
}

#endif

}  // namespace
}  // namespace Vesk

int main(int argc, char** argv)
{
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
#ifdef GD_FRAME_BENCH_CHECK
    (void)argc, (void)argv;
    return Vesk::Check();
#else
    const int rounds = argc > 1 ? std::max(std::atoi(argv[1]), 1) : 11;
    std::vector<int> counts;
    for (int i = 2; i < argc; ++i) counts.push_back(std::max(std::atoi(argv[i]), 1));
    if (counts.empty()) counts = {100, 1000, 5000};
    if (const char* side = std::getenv("GD_FRAME_BENCH_SIDE")) return Vesk::RunSide(side, rounds, counts);
    return Vesk::Run(rounds, counts);
#endif
}
