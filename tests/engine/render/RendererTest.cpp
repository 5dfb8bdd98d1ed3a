/*
 * Checks a renderer's bookkeeping without a graphics device: its size and camera, the list of live
 * renderers, visibility during a draw, texture unit claims, the initial states and the order of
 * effects. Most tests walk a table and build a new renderer for each row, so no row inherits
 * another's state. Draws and releases are observed through CallLog, a log shared by the whole
 * program, which has to be cleared right before the calls under test. Renderers also share one
 * list, joined on construction and left on destruction, so the lifetimes of the local pointers
 * matter.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Camera.h"
#include "engine/core/Node.h"
#include "engine/core/StringTree.h"
#include "engine/render/LightState.h"
#include "engine/render/TextureState.h"
#include "engine/render/ValueStates.h"
#include "tests/engine/core/SceneTestClasses.h"
#include "tests/engine/render/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <functional>

namespace Vesk {
namespace {

using Fixture::CallLog;
using Fixture::Effect;
using Fixture::Leaf;

// Keeps each size it is told in order, so a test can see a missing, a repeated and a wrong
// notification alike.
class ResizeCamera : public Camera {
public:
    void OnResize(std::int32_t width, std::int32_t height) override { resizes.push_back({width, height}); }
    std::vector<std::pair<std::int32_t, std::int32_t>> resizes;
};

// Logs its own name with each release, for instance "first:release". The texture argument is
// ignored, so the tests can pass null.
class ReleasingRenderer : public Renderer {
public:
    explicit ReleasingRenderer(const char* name) { SetName(name); }
    void ReleaseTexture(Texture*) override { Fixture::Note(*this, "release"); }
};

TEST(Renderer, SizeViewportAndPosition)
{
    // The expected position and size after act, and whether the camera hears of it. A refused call
    // is expected to leave the starting values, 0, 0, 640 and 480.
    struct Case {
        const char* name;
        std::function<void(Renderer&)> act;
        std::int32_t x, y, width, height;
        bool cameraTold;
    };
    // SetViewport takes two corners, not a size: 10 to 110 gives width 100 and 20 to 70 gives
    // height 50. The empty one has width 10 - 10 = 0 and is refused whole, although its height
    // would be 40. A move alone does not notify the camera.
    const Case cases[] = {
        {"resize", [](Renderer& r) { r.Resize(800, 600); }, 0, 0, 800, 600, true},
        {"resize to no width", [](Renderer& r) { r.Resize(0, 480); }, 0, 0, 640, 480, false},
        {"viewport", [](Renderer& r) { r.SetViewport(10, 20, 110, 70); }, 10, 20, 100, 50, true},
        {"empty viewport", [](Renderer& r) { r.SetViewport(10, 10, 10, 50); }, 0, 0, 640, 480, false},
        {"position", [](Renderer& r) { r.SetPosition(3, 5); }, 3, 5, 640, 480, false},
        {"negative position", [](Renderer& r) { r.SetPosition(-1, 5); }, 0, 0, 640, 480, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pointer<Renderer> renderer = new Renderer(640, 480);
        Pointer<ResizeCamera> camera = new ResizeCamera;
        // Attaching the camera must not itself report a size, since the rows with cameraTold false
        // expect an empty list.
        renderer->SetCamera(camera.Get());
        c.act(*renderer);
        EXPECT_EQ(renderer->GetX(), c.x);
        EXPECT_EQ(renderer->GetY(), c.y);
        EXPECT_EQ(renderer->GetWidth(), c.width);
        EXPECT_EQ(renderer->GetHeight(), c.height);
        EXPECT_EQ(renderer->GetArea(), c.width * c.height);
        using Sizes = std::vector<std::pair<std::int32_t, std::int32_t>>;
        // Exactly one notification with the final size, or none.
        const Sizes told = c.cameraTold ? Sizes{{c.width, c.height}} : Sizes{};
        EXPECT_EQ(camera->resizes, told);
    }
}

TEST(Renderer, CameraIsACountedReference)
{
    Pointer<Renderer> renderer = new Renderer;
    Pointer<Camera> a = new Camera, b = new Camera;
    a->SetName("a");
    EXPECT_EQ(renderer->GetCamera(), nullptr);
    // SetCamera returns the camera it replaces, which is null the first time. The count of 2 below
    // is the local pointer plus the renderer.
    EXPECT_EQ(renderer->SetCamera(a.Get()), nullptr);
    EXPECT_EQ(a->GetRefCount(), 2);
    EXPECT_EQ(renderer->SetCamera(a.Get()), a);  // the same camera again changes nothing
    EXPECT_EQ(a->GetRefCount(), 2);
    // The name belongs to the camera, so the search has to go on from the renderer into the camera
    // it holds.
    EXPECT_EQ(renderer->GetObjectByName("a"), a.Get());
    std::unique_ptr<StringTree> tree = renderer->DumpFields(true);
    EXPECT_EQ(tree->GetStringCount(), 4);
    EXPECT_EQ(*tree->GetString(3), "background color = (r: 1.000000, g: 1.000000, b: 1.000000)");
    EXPECT_EQ(tree->GetChildCount(), 2);
    tree.reset();  // its collapsed children hold the renderer and the camera
    // The returned reference dies with this statement, so the count of 1 that follows is the local
    // pointer alone.
    EXPECT_EQ(renderer->SetCamera(b.Get()), a);
    EXPECT_EQ(a->GetRefCount(), 1);
    // Destroying the renderer gives up its reference to b.
    renderer = nullptr;
    EXPECT_EQ(b->GetRefCount(), 1);
}

TEST(Renderer, EveryLiveRendererIsListed)
{
    Pointer<Renderer> first = new ReleasingRenderer("first");
    Pointer<Renderer> second = new ReleasingRenderer("second");
    {
        // The inner scope ends this renderer's life, which must also take it off the list before
        // the next walk.
        Pointer<Renderer> third = new ReleasingRenderer("third");
        CallLog().clear();
        ReleaseTextureInAllRenderers(nullptr);
        // A new renderer goes to the head of the list, so the walk runs from the newest to the
        // oldest.
        EXPECT_EQ(CallLog(), (std::vector<std::string>{"third:release", "second:release", "first:release"}));
    }
    second = nullptr;  // from the middle of the list
    CallLog().clear();
    ReleaseTextureInAllRenderers(nullptr);
    EXPECT_EQ(CallLog(), std::vector<std::string>{"first:release"});
    // With the newer two gone, the oldest is the head again.
    EXPECT_EQ(Renderer::GetFirst(), first.Get());
}

// A leaf whose draw uses up the camera's planes, as culling does.
class CullingLeaf : public Leaf {
public:
    void Draw(Renderer& renderer) override
    {
        Leaf::Draw(renderer);
        // Overwrites the plane state with 0, so a draw that failed to restore it would be noticed
        // afterwards.
        if (Pointer<Camera> camera = renderer.GetCamera()) camera->SetPlaneState(0);
    }
};

TEST(Renderer, DrawIfVisibleKeepsTheCamerasPlaneState)
{
    struct Case {
        const char* name;
        bool visible, forceCull, camera;
        bool drawn;
    };
    // Drawing needs all three: a visible leaf, no forced cull and a camera on the renderer.
    const Case cases[] = {
        {"visible", true, false, true, true},
        {"invisible", false, false, true, false},
        {"force-culled though visible", true, true, true, false},
        {"no camera draws nothing", true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pointer<Renderer> renderer = new Renderer(64, 64);
        Pointer<Camera> camera = new Camera;
        // Any nonzero value would do. In the drawn row the leaf sets it to 0, and 0x2a must be
        // back once DrawScene returns.
        camera->SetPlaneState(0x2a);
        if (c.camera) renderer->SetCamera(camera.Get());
        Pointer<CullingLeaf> leaf = new CullingLeaf;
        leaf->SetName("leaf");
        leaf->SetVisible(c.visible);
        leaf->SetForceCull(c.forceCull);
        Pointer<Node> root = new Node;
        root->AttachChild(leaf.Get());
        CallLog().clear();
        renderer->DrawScene(*root);
        EXPECT_EQ(CallLog().size(), c.drawn ? 1u : 0u);
        EXPECT_EQ(camera->GetPlaneState(), 0x2au);
    }
}

TEST(Renderer, TextureUnitClaimsStayWithinTheRenderersUnits)
{
    struct Case {
        const char* name;
        std::int32_t units;
        std::vector<std::int32_t> claims, results;
    };
    // A claim of -1 asks for any free unit and gets the highest one, and a result of -1 means
    // refused. Units stop at four even if the renderer has eight, so there -1 gives 3 and 4 is
    // refused. In the last row unit 2 is taken, so the two free choices after it are 3 and then 1.
    const Case cases[] = {
        {"any unit, highest first", 4, {-1, -1, -1, -1, -1}, {3, 2, 1, 0, -1}},
        {"any of one unit", 1, {-1, -1}, {0, -1}},
        {"any without units", 0, {-1}, {-1}},
        {"at most four of eight", 8, {-1, 4}, {3, -1}},
        {"a unit the renderer lacks", 2, {2, 3, 1, -1, -1}, {-1, -1, 1, 0, -1}},
        {"a unit twice", 4, {2, 2, -1, -1}, {2, -1, 3, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pointer<Renderer> renderer = new Renderer;
        renderer->textureUnitCount = c.units;
        std::vector<std::int32_t> results;
        for (std::int32_t unit : c.claims) results.push_back(ClaimTextureUnit(unit, *renderer));
        EXPECT_EQ(results, c.results);
    }
    Pointer<Renderer> renderer = new Renderer;
    renderer->textureUnitCount = 4;
    EXPECT_EQ(ClaimTextureUnit(1, *renderer), 1);
    EXPECT_TRUE(IsTextureUnitClaimed(*renderer, 1));
    ReleaseTextureUnit(*renderer, 1);
    EXPECT_FALSE(IsTextureUnitClaimed(*renderer, 1));
    // Claims are bits in this mask, and releasing the only one leaves it zero.
    EXPECT_EQ(renderer->textureUnitMask, 0u);
    ReleaseTextureUnit(*renderer, 40);  // no unit of any renderer
    EXPECT_FALSE(IsTextureUnitClaimed(*renderer, -1));
}

TEST(Renderer, InitialStateIsEveryDefaultInSetterOrder)
{
    // The names as the recording renderer logs them, in the order its setters must be called. The
    // cgfx state comes last, out of the alphabetical run.
    const std::vector<std::string> all = {"alpha",    "cull",           "dither", "fog",     "light",
                                          "material", "polygon offset", "shade",  "texture", "vertex color",
                                          "wireframe", "z-buffer",      "cgfx"};
    std::vector<std::string> noAlphaNoTexture = all;
    // Removal keeps the order of the rest, so skipping a state must not move the others.
    std::erase(noAlphaNoTexture, "alpha");
    std::erase(noAlphaNoTexture, "texture");
    const struct {
        const char* name;
        bool locked, skip;
        std::vector<std::string> expected;
    } cases[] = {
        {"plain", false, false, all},
        {"locked", true, false, {}},
        {"skipping alpha and texture", false, true, noAlphaNoTexture},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Pointer<Fixture::RecordingRenderer> renderer = new Fixture::RecordingRenderer;
        renderer->statesLocked = c.locked;
        renderer->skipAlpha = renderer->skipTexture = c.skip;
        renderer->InitializeState();
        EXPECT_EQ(renderer->Names(), c.expected);
        for (const auto& call : renderer->calls) {
            // The pointer is compared, not the contents: each setter must receive the shared
            // default state itself. The null test comes first because the cast may fail.
            const RenderState* state = As<RenderState>(call.with);
            EXPECT_TRUE(state && state == GetDefaultState(state->GetStateType())) << call.what;
        }
    }
}

TEST(Renderer, DrawEffectsRunsTheChainHeadFirst)
{
    Pointer<Renderer> renderer = new Renderer;
    Pointer<Leaf> leaf = new Leaf;
    for (const char* name : {"e0", "e1", "e2"}) {
        Pointer<Effect> e = new Effect;
        e->SetName(name);
        // The local pointer ends with each pass of the loop, so from here on the leaf's chain
        // keeps the effect alive. Attaching appends, hence e0 draws first.
        leaf->AttachEffectState(e.Get());
    }
    CallLog().clear();
    leaf->DrawEffects(*renderer);
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"e0:draw", "e1:draw", "e2:draw"}));
}

}  // namespace
}  // namespace Vesk
