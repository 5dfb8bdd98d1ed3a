// A static scene's frame, as the player draws it (render states propagated from the root, the
// world transforms and bounds updated, the renderer's initial state and draw), takes no heap
// allocation once the scene has been drawn: this binary counts every operator new.

#include "engine/core/DudaRenderContext.h"
#include "engine/core/Light.h"
#include "engine/core/Node.h"
#include "engine/effects/EffectModel.h"
#include "engine/geometry/TriMesh.h"
#include "engine/render/LightState.h"
#include "engine/render/OpenGLCamera.h"
#include "engine/render/TextureState.h"
#include "engine/render/ValueStates.h"
#include "engine/render/VidoZADOruzovuv.h"
#include "tests/engine/gl/render/GLFrame.h"
#include "tests/engine/gl/render/GLPictures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Constant-initialised, so it is ready for allocations made by static constructors before main.
// Atomic because operator new may be called from any thread.
std::atomic<long> g_allocations{0};

// Counts the request before trying it and returns null on failure, leaving it to the caller
// whether to throw. An alignment of 0 means the default one.
void* Allocate(std::size_t size, std::size_t alignment = 0)
{
    ++g_allocations;
    // malloc already satisfies alignments up to max_align_t. For larger ones the size is rounded
    // up to a multiple of the alignment, as aligned_alloc may require: 40 bytes at alignment 32
    // become (40 + 31) / 32 * 32 = 64.
    if (alignment > alignof(std::max_align_t))
        return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
    // malloc(0) may return null, which AllocateOrThrow would take for exhausted memory, so an
    // empty request asks for one byte.
    return std::malloc(size ? size : 1);
}

void* AllocateOrThrow(std::size_t size, std::size_t alignment = 0)
{
    if (void* p = Allocate(size, alignment)) return p;
    throw std::bad_alloc();
}

}  // namespace

// Replacing the global operators covers the engine and the test library as well as this file.
// Memory taken straight from malloc is not counted.
void* operator new(std::size_t size) { return AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size); }
void* operator new(std::size_t size, std::align_val_t a) { return AllocateOrThrow(size, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return AllocateOrThrow(size, static_cast<std::size_t>(a)); }
// The nothrow forms must report failure as null, so they call Allocate directly and skip the
// throwing wrapper.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
// free accepts blocks from both malloc and aligned_alloc, so the delete forms can ignore size and
// alignment and do the same thing.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace Vesk {
namespace {

// Makes a single right triangle in the plane z = 0 with corners (0, 0), (1, 0) and (0, 1). Its
// normals point along +z, and its texture coordinates equal its x and y.
Pointer<TriMesh> Box()
{
    auto* vertices = new SmartVector3fDataContainer(3);
    auto* normals = new SmartVector3fDataContainer(3);
    auto* uvs = new SmartVector2fDataContainer(3);
    auto* indices = new SmartIntDataContainer(3);
    for (int i = 0; i < 3; ++i) {
        (*vertices)[i] = {i == 1 ? 1.0f : 0.0f, i == 2 ? 1.0f : 0.0f, 0.0f};
        (*normals)[i] = {0, 0, 1};
        (*uvs)[i] = {(*vertices)[i].x, (*vertices)[i].y};
        (*indices)[i] = i;
    }
    Pointer<TriMesh> mesh = new TriMesh(3, vertices, normals, nullptr, uvs, 1, indices);
    mesh->AttachEffectState(new EffectModel);
    return mesh;
}

// Nodes turned and scaled unevenly, meshes on them, texture, light, material and depth states at
// the root, and a second light and texture deeper down, so that collapses merge two levels.
struct StaticScene {
    // Declared first and therefore destroyed last, so the pictures outlive the nodes and the
    // texture states that refer to them.
    Fixture::GLPictures pictures;
    Pointer<Node> root = new Node;
    Pointer<DirectionalLight> sun = new DirectionalLight;
    Pointer<PointLight> lamp = new PointLight;

    StaticScene()
    {
        const ClassKeyC still(Image::IMPORTER_CLASS_A, Image::PNG_IMPORTER_CLASS_B);
        Pointer<TextureState> textures = new TextureState;
        // Twelve bytes for 2 x 2 texels, three per texel.
        textures->SetTexture(0, pictures.Add("a", new Fixture::GLPicture(2, 2, std::vector<std::uint8_t>(12, 200), still)).Get());
        Pointer<LightState> lights = new LightState;
        lights->AttachLight(sun.Get());
        Pointer<ZBufferState> depth = new ZBufferState;
        depth->enabled = 1;
        for (RenderState* s : std::initializer_list<RenderState*>{textures.Get(), lights.Get(), new MaterialState, depth.Get()})
            root->SetRenderState(s);
        // Node i sits at x = i - 1.5 with angle 0.3 * i and y scale 1 + i. Node 0 is thus unturned
        // and unscaled, while node 3 has angle 0.9 and is stretched four times.
        for (int i = 0; i < 4; ++i) {
            auto* node = new Node;
            node->LocalTranslate() = {static_cast<float>(i) - 1.5f, 0.0f, -5.0f};
            node->LocalRotate() = Quaternion::FromAxisAngle(Vector3(1, 1, 0).Normalized(), 0.3f * i);
            node->LocalScale() = {1.0f, 1.0f + i, 1.0f};
            node->AttachChild(Box().Get());
            node->AttachChild(Box().Get());
            root->AttachChild(node);
        }
        // The lamp and the second picture go on node 1 alone, so its two meshes collapse two
        // levels while the other six take the root's states. The picture uses slot 1 because the
        // root already fills slot 0.
        auto* deeper = static_cast<Node*>(root->GetChild(1).Get());
        Pointer<LightState> more = new LightState;
        more->AttachLight(lamp.Get());
        Pointer<TextureState> second = new TextureState;
        second->SetTexture(1, pictures.Add("b", new Fixture::GLPicture(1, 1, {9, 9, 9}, still)).Get());
        deeper->SetRenderState(more.Get());
        deeper->SetRenderState(second.Get());
    }
};

TEST(FrameAllocationTest, AStaticScenesFrameAllocatesNothing)
{
    // The GL frame must exist before the renderer queries capabilities. Being declared first, it
    // also outlives the renderer and the scene.
    Fixture::GLFrame frame(64, 64);
    ASSERT_TRUE(frame);
    Pointer<OpenGLCamera> camera = new OpenGLCamera;
    Pointer<OpenGLRenderer> renderer = new VidoZADOruzovuv;
    camera->SetFrustum(1.0f, 100.0f, -1.0f, 1.0f, 1.0f, -1.0f);
    renderer->SetCamera(camera.Get());
    renderer->Resize(64, 64);
    renderer->QueryCapabilities();
    StaticScene scene;
    DudaRenderContext context;
    context.SetForDrawing(nullptr, nullptr, nullptr);
    RenderContextScope scope(context);

    // One complete frame. States and transforms are brought up to date before drawing, and the
    // modelview matrix is reset so that nothing carries over from the previous frame. Time moves
    // on by 0.04 per frame although the scene stands still, so the update does see new times.
    const auto drawFrame = [&](int n) {
        Spatial::PropagateRenderStates(nullptr, *scene.root);
        scene.root->UpdateTransformAndBound(0.04f * static_cast<float>(n), true);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        renderer->ClearBuffers();
        renderer->InitializeState();
        renderer->DrawScene(*scene.root);
    };
    for (int n = 0; n < 3; ++n) drawFrame(n);  // pictures made, merged states made
    const long counting = g_allocations.load();
    // Shows that the replaced operators are really in use. If they were not linked in, the count
    // would stay put and the zero expected below would prove nothing.
    Pointer<Node> counted = new Node;
    ASSERT_GT(g_allocations.load(), counting);  // the count sees the engine's allocations
    // Taken after the extra node, so that its allocation stays out of the measured frames.
    const long before = g_allocations.load();
    // Frames 3 to 7 continue the warm-up's numbering, so time keeps moving forward.
    for (int n = 3; n < 8; ++n) drawFrame(n);
    // The argument is evaluated before the assertion builds any message, so the test library's own
    // allocations do not enter the difference.
    EXPECT_EQ(g_allocations.load() - before, 0);
    // A frame whose GL calls failed might allocate nothing for the wrong reason.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
}  // namespace Vesk
