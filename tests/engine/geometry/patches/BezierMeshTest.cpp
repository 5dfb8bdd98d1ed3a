// The Bezier mesh: its tessellation of several patches, what it hands the tessellation for
// drawing and picking, and its stream record.

#include "engine/geometry/patches/BezierMesh.h"

#include "engine/core/StringTree.h"
#include "tests/TempPath.h"
#include "tests/engine/core/SceneTestClasses.h"
#include "tests/engine/core/StreamChecks.h"
#include "tests/engine/core/StreamTestClasses.h"
#include "tests/engine/core/StreamTestFixture.h"
#include "tests/engine/geometry/patches/PatchTestKit.h"
#include "tests/engine/render/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace Vesk {
namespace {

using namespace Fixture;
// Nothing a test makes outlives it; the default render states, made at their first use, live on.
class BezierMeshTest : public Fixture::StreamTest {
protected:
    void SetUp() override
    {
        GetDefaultState(RenderState::ALPHA);
        RegisterSceneTestClasses();
        StreamTest::SetUp();
    }
};

// Control points of two flat 3 x 3 grids side by side: x from 0 to 2, then 2 to 4.
Pointer<SmartVector3fDataContainer> SideBySide()
{
    Pointer<SmartVector3fDataContainer> points(new SmartVector3fDataContainer(15));
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 5; ++i) (*points)[i + 5 * j] = Vector3(static_cast<float>(i), static_cast<float>(j), 0);
    return points;
}

// The first patch over columns 0 to 2, the second over 2 to 4.
Pointer<BezierMesh> TwoRectangles(bool normals = true, SmartColorRGBDataContainer* colors = nullptr)
{
    const Pointer<SmartVector3fDataContainer> points = SideBySide();
    std::vector<Pointer<BezierPatch>> patches{new BezierRectangle2({0, 1, 2, 5, 6, 7, 10, 11, 12}),
                                              new BezierRectangle2({2, 3, 4, 7, 8, 9, 12, 13, 14})};
    return new BezierMesh(15, points.Get(), normals, colors, nullptr, std::move(patches));
}

// The second patch writes after the first: its vertices and its triangles' indices lie in its
// own range, its triangles follow the first patch's.
TEST_F(BezierMeshTest, PatchesTessellateOneAfterAnother)
{
    const Pointer<BezierMesh> bezier = TwoRectangles();
    std::int32_t vertices = 0, triangles = 0;
    ASSERT_TRUE(bezier->GetQuantities(1, vertices, triangles));
    EXPECT_EQ(vertices, 18);
    EXPECT_EQ(triangles, 16);
    ASSERT_TRUE(bezier->SetTessellationLevel(1));
    const TriMesh& mesh = *bezier->GetMesh();
    EXPECT_EQ(mesh.GetVertexQuantity(), 18);
    EXPECT_EQ(mesh.GetTriangleQuantity(), 16);
    for (std::int32_t e = 8 * 3; e < 16 * 3; ++e) {
        EXPECT_GE((*mesh.GetIndices())[e], 9);
        EXPECT_LE((*mesh.GetIndices())[e], 17);
    }
    for (std::int32_t k = 0; k < 9; ++k) {
        const Vector3 first((k % 3) * 1.0f, (k / 3) * 1.0f, 0), second = first + Vector3(2, 0, 0);
        EXPECT_EQ((*mesh.GetVertices())[k], first) << k;
        EXPECT_EQ((*mesh.GetVertices())[9 + k], second) << k;
        EXPECT_EQ((*mesh.GetNormalContainer())[9 + k], Vector3(0, 0, 1)) << k;
    }
}

TEST_F(BezierMeshTest, NormalsOnlyWhenWantedAndUnwrittenColoursAreZero)
{
    for (bool wanted : {false, true}) {
        SCOPED_TRACE(wanted);
        const Pointer<BezierMesh> bezier = TwoRectangles(wanted);
        for (std::int32_t level : {0, 2}) {
            ASSERT_TRUE(bezier->SetTessellationLevel(level));
            const TriMesh& mesh = *bezier->GetMesh();
            EXPECT_EQ(mesh.GetNormals() != nullptr, wanted);
            ASSERT_NE(mesh.GetColorContainer(), nullptr);
            EXPECT_EQ(mesh.GetColorContainer()->GetQuantity(), mesh.GetVertexQuantity());
            for (std::int32_t k = 0; k < mesh.GetVertexQuantity(); ++k)
                EXPECT_EQ(mesh.GetColors()[k], ColorRGB(0, 0, 0));
        }
    }
}

// The level is capped; counts that would overflow the containers keep the old tessellation.
TEST_F(BezierMeshTest, LevelIsCappedAndOversizedTessellationsRefused)
{
    const Pointer<BezierMesh> bezier(new BezierMesh(15, SideBySide().Get(), true, nullptr, nullptr, {}));
    EXPECT_TRUE(bezier->SetTessellationLevel(BezierPatch::MAX_LEVEL + 5));
    EXPECT_EQ(bezier->GetTessellationLevel(), BezierPatch::MAX_LEVEL);
    EXPECT_TRUE(bezier->SetTessellationLevel(-3));
    EXPECT_EQ(bezier->GetTessellationLevel(), 0);

    std::vector<Pointer<BezierPatch>> many(400, Pointer<BezierPatch>(new BezierRectangle2({0, 1, 2, 5, 6, 7, 10, 11, 12})));
    const Pointer<BezierMesh> big(new BezierMesh(15, SideBySide().Get(), true, nullptr, nullptr, many));
    std::int32_t vertices = 0, triangles = 0;
    EXPECT_FALSE(big->GetQuantities(BezierPatch::MAX_LEVEL, vertices, triangles));  // 400 x 2 x 4^10 x 3
    EXPECT_FALSE(big->SetTessellationLevel(BezierPatch::MAX_LEVEL));
    EXPECT_EQ(big->GetTessellationLevel(), 0);
    EXPECT_EQ(big->GetMesh()->GetTriangleQuantity(), 400 * 2);
}

// Nothing to draw without patches: the tessellation has no containers and no draw reaches the
// renderer.
TEST_F(BezierMeshTest, WithoutPatchesNothingIsDrawn)
{
    const Pointer<BezierMesh> bezier(new BezierMesh(15, SideBySide().Get(), true, nullptr, nullptr, {}));
    const TriMesh& mesh = *bezier->GetMesh();
    EXPECT_EQ(mesh.GetVertexQuantity(), 0);
    EXPECT_EQ(mesh.GetTriangleQuantity(), 0);
    EXPECT_EQ(mesh.GetVertices(), nullptr);
    EXPECT_EQ(mesh.GetIndices(), nullptr);
    RecordingRenderer renderer;
    bezier->Draw(renderer);
    EXPECT_TRUE(renderer.calls.empty());
}

// The tessellation is drawn with the Bezier mesh's world frame, bound and states, and draws the
// Bezier mesh's effects while its arrays are bound.
TEST_F(BezierMeshTest, TessellationDrawsWithTheBezierMeshsFrameStatesAndEffects)
{
    const Pointer<BezierMesh> bezier = TwoRectangles();
    bezier->SetName("bezier");
    bezier->LocalTranslate() = Vector3(5, 0, 0);
    const Pointer<Effect> effect(new Effect);
    effect->SetName("surface effect");
    ASSERT_TRUE(bezier->AttachEffectState(effect.Get()));
    Spatial::PropagateRenderStates(nullptr, *bezier);
    bezier->UpdateWorldTransform(0.0f);
    bezier->UpdateWorldBound();

    TriMesh& mesh = *bezier->GetMesh();
    Matrix4 drawn;
    mesh.BuildOffsetWorldMatrix(drawn);
    EXPECT_EQ(drawn.GetTranslation(), Vector3(5, 0, 0));
    EXPECT_EQ(mesh.WorldTranslate(), Vector3(5, 0, 0));
    EXPECT_EQ(mesh.WorldBound().center, bezier->WorldBound().center);
    EXPECT_NE(mesh.GetCollapsedStates()[0], nullptr);

    RecordingRenderer renderer;
    bezier->Draw(renderer);
    ASSERT_FALSE(renderer.calls.empty());
    EXPECT_EQ(renderer.calls.back(), (RecordingRenderer::Call{"trimesh", &mesh}));
    CallLog().clear();
    mesh.DrawEffects(renderer);  // as the renderer does once the arrays are bound
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"surface effect:draw"}));
}

TEST_F(BezierMeshTest, PickTellsThePatchAndItsTriangle)
{
    const Pointer<BezierMesh> bezier = TwoRectangles();
    ASSERT_TRUE(bezier->SetTessellationLevel(1));
    bezier->UpdateWorldTransform(0.0f);
    bezier->UpdateWorldBound();
    PickArray results;
    bezier->Pick(Vector3(3.25f, 0.25f, 1), Vector3(0, 0, -1), results);  // the second patch's first cell
    ASSERT_EQ(results.size(), 1u);
    const auto& hit = static_cast<const BezierMesh::PickRecord&>(*results[0]);
    EXPECT_EQ(hit.object.Get(), bezier.Get());
    EXPECT_EQ(hit.patch, 1);
    EXPECT_EQ(hit.triangle, 2);  // cell (1, 0), its lower triangle
    EXPECT_FLOAT_EQ(hit.t, 1.0f);
    bezier->Pick(Vector3(9, 9, 1), Vector3(0, 0, -1), results);
    EXPECT_EQ(results.size(), 1u);
}

// ---------------------------------------------------------------- scene stream

TEST_F(BezierMeshTest, RoundTripKeepsPatchesLevelAndTessellation)
{
    Pointer<SmartColorRGBDataContainer> colors(new SmartColorRGBDataContainer(15));
    for (std::int32_t i = 0; i < 15; ++i) (*colors)[i] = ColorRGB(i / 15.0f, 0.5f, 1);
    const Pointer<BezierMesh> bezier = TwoRectangles(true, colors.Get());
    ASSERT_TRUE(bezier->SetTessellationLevel(2));
    const std::vector<std::uint8_t> bytes = SaveRootsCheckingSizes({Pointer<Object>(bezier)});
    Stream stream;
    ASSERT_TRUE(LoadBytes(stream, bytes));
    auto* loaded = As<BezierMesh>(stream.GetObjectAt(0));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetTessellationLevel(), 2);
    ASSERT_EQ(loaded->GetPatchQuantity(), 2);
    EXPECT_EQ(loaded->GetPatch(1)->GetIndices(), bezier->GetPatch(1)->GetIndices());
    const TriMesh& mesh = *loaded->GetMesh();
    ASSERT_EQ(mesh.GetVertexQuantity(), 50);
    for (std::int32_t k = 0; k < 50; ++k) {
        EXPECT_EQ((*mesh.GetVertices())[k], (*bezier->GetMesh()->GetVertices())[k]);
        EXPECT_EQ(mesh.GetColors()[k], bezier->GetMesh()->GetColors()[k]);
    }
    EXPECT_EQ(SaveBytes(stream), bytes);
    // Loaded, it tessellates as the original did, normals included.
    ASSERT_TRUE(loaded->SetTessellationLevel(1));
    EXPECT_NE(loaded->GetMesh()->GetNormals(), nullptr);
}

// A tessellation drawn through effects of its own, as a scene file may store it: its states,
// effects and controllers load with it and save back the same bytes, load after load; its
// effects draw, then the Bezier mesh's.
TEST_F(BezierMeshTest, TheStoredTessellationLoadsWhole)
{
    const Pointer<BezierMesh> bezier = TwoRectangles();
    ASSERT_TRUE(bezier->SetTessellationLevel(1));
    TriMesh& inner = *bezier->GetMesh();
    inner.SetName("tessellation");
    const Pointer<Effect> innerEffect(new Effect), surfaceEffect(new Effect);
    innerEffect->SetName("tessellation effect");
    surfaceEffect->SetName("surface effect");
    ASSERT_TRUE(inner.AttachEffectState(innerEffect.Get()));
    ASSERT_TRUE(bezier->AttachEffectState(surfaceEffect.Get()));
    inner.SetRenderState(new AlphaKind);
    const Pointer<TestController> controller(new TestController);
    ASSERT_TRUE(inner.AttachController(controller.Get()));
    controller->SetObject(&inner);

    const std::vector<std::uint8_t> bytes = SaveRootsCheckingSizes({Pointer<Object>(bezier)});
    std::vector<std::uint8_t> again = bytes;
    for (int cycle = 0; cycle < 2; ++cycle) {
        SCOPED_TRACE(cycle);
        Stream stream;
        ASSERT_TRUE(LoadBytes(stream, again));
        again = SaveBytes(stream);
        EXPECT_EQ(again.size(), bytes.size());
        EXPECT_EQ(again, bytes);
        auto* loaded = As<BezierMesh>(stream.GetObjectAt(0));
        ASSERT_NE(loaded, nullptr);
        TriMesh& mesh = *loaded->GetMesh();
        EXPECT_STREQ(mesh.GetName(), "tessellation");
        EXPECT_EQ(mesh.GetRenderStates().size(), 1u);
        ASSERT_NE(mesh.GetControllers(), nullptr);
        EXPECT_EQ(mesh.GetControllers()->GetObject(), &mesh);
        ASSERT_NE(mesh.GetEffectStates(), nullptr);
        EXPECT_EQ(mesh.GetEffectStates()->GetOwner(), &mesh);

        RecordingRenderer renderer;
        CallLog().clear();
        mesh.DrawEffects(renderer);  // as the renderer does once the arrays are bound
        EXPECT_EQ(CallLog(), (std::vector<std::string>{"tessellation effect:draw", "surface effect:draw"}));
    }
}

// The offset of the patch quantity in a saved Bezier mesh record.
std::size_t PatchQuantityOffset(const std::vector<std::uint8_t>& bytes, const BezierMesh& bezier)
{
    const std::string name = "WmlBezierMesh";
    const auto at = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
    return static_cast<std::size_t>(at - bytes.begin()) - 4 + static_cast<std::size_t>(bezier.Geometry::GetDiskUsed());
}

// A scene file of version 1.01 carries 12 bytes after the patch quantity, skipped unread; 1.06
// reads the level right after it.
TEST_F(BezierMeshTest, OlderFilesSkipTwelveBytesAfterThePatchQuantity)
{
    const Pointer<BezierMesh> bezier = TwoRectangles();
    ASSERT_TRUE(bezier->SetTessellationLevel(1));
    std::vector<std::uint8_t> bytes = SaveRootsCheckingSizes({Pointer<Object>(bezier)});
    const std::size_t level = PatchQuantityOffset(bytes, *bezier) + 4;
    std::vector<std::uint8_t> older = bytes;
    older.insert(older.begin() + static_cast<std::ptrdiff_t>(level), 12, 0xEE);
    for (const auto& [version, body, loads] :
         {std::tuple{"1.01", older, true}, std::tuple{"1.06", bytes, true}, std::tuple{"1.06", older, false}}) {
        SCOPED_TRACE(std::string(version) + (body.size() == bytes.size() ? " plain" : " with 12 bytes"));
        std::string file = std::string("Ravov3O Version ") + version;
        file.push_back('\0');
        file.append(body.begin(), body.end());
        const std::string path = test_support::UniqueTempPath("bezier.vsk");
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(file.data(), 1, file.size(), f);
        std::fclose(f);
        Stream stream;
        EXPECT_EQ(stream.LoadFromFile(path), loads);
        std::remove(path.c_str());
        if (!loads) continue;
        const auto* loaded = As<BezierMesh>(stream.GetObjectAt(0));
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->GetTessellationLevel(), 1);
        EXPECT_EQ(loaded->GetMesh()->GetVertexQuantity(), 18);
    }
}

// Every operation needs each patch and the tessellation: an id that names none fails the load,
// and so does a level past the cap.
TEST_F(BezierMeshTest, MissingPatchOrTessellationFailsTheLoad)
{
    const Pointer<BezierMesh> bezier = TwoRectangles();
    const std::vector<std::uint8_t> bytes = SaveRootsCheckingSizes({Pointer<Object>(bezier)});
    const std::size_t quantity = PatchQuantityOffset(bytes, *bezier);
    for (std::size_t field : {quantity + 4, quantity + 8, quantity + 12, quantity + 16}) {
        std::vector<std::uint8_t> damaged = bytes;
        const std::int32_t value = field == quantity + 4 ? BezierPatch::MAX_LEVEL + 1 : 999;
        std::memcpy(damaged.data() + field, &value, 4);
        Stream stream;
        EXPECT_FALSE(LoadBytes(stream, damaged)) << "field at " << field - quantity;
        EXPECT_EQ(stream.GetObjectCount(), 0);
    }
}

TEST_F(BezierMeshTest, DumpShowsCountsTessellationAndPatches)
{
    const Pointer<BezierMesh> bezier = TwoRectangles();
    const std::unique_ptr<StringTree> tree = bezier->DumpFields(true);
    ASSERT_EQ(tree->GetStringCount(), 3);
    EXPECT_EQ(*tree->GetString(0), "WmlBezierMesh");
    EXPECT_EQ(*tree->GetString(1), "patch quantity = 2");
    EXPECT_EQ(*tree->GetString(2), "tessellation level = 0");
    EXPECT_EQ(*tree->GetChild(0)->Expand()->GetString(0), "WmlGeometry");
    EXPECT_EQ(*tree->GetChild(1)->Expand()->GetString(0), "WmlTriMesh");
    const StringTree& patches = *tree->GetChild(2);
    EXPECT_EQ(*patches.GetString(0), "patches");
    ASSERT_EQ(patches.GetChildCount(), 2);
    EXPECT_EQ(*patches.GetChild(1)->Expand()->GetString(0), "WmlBezierRectangle2");
}

}  // namespace
}  // namespace Vesk
