// The terrain page: its block quadtree and queue, the view-dependent simplification, the mesh
// built from it, heights between the grid vertices and the stream record.

#include "engine/core/Camera.h"
#include "engine/core/Node.h"
#include "engine/geometry/TerrainPage.h"
#include "tests/engine/core/StreamChecks.h"
#include "tests/engine/render/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <set>

namespace Vesk {
namespace {

using Fixture::RecordingRenderer;

// Heights from a formula, row-major; spacing 1 from the origin, one height unit per step.
Pointer<TerrainPage> MakePage(std::uint16_t size, std::uint16_t (*height)(int c, int r), Vector2 origin = {0, 0},
                              float spacing = 1.0f)
{
    std::vector<std::uint16_t> heights(std::size_t{size} * size);
    for (int r = 0; r < size; ++r)
        for (int c = 0; c < size; ++c) heights[static_cast<std::size_t>(c + size * r)] = height(c, r);
    return new TerrainPage(size, std::move(heights), origin, 0.0f, 65535.0f, spacing);
}
std::uint16_t Flat(int, int) { return 0; }
std::uint16_t Bumpy(int c, int r) { return static_cast<std::uint16_t>((c * 7 + r * 13) % 5 * 3 + (c * r) % 4); }

// A renderer whose camera looks down on the page from `eye`, towards its middle.
struct View {
    View(const Vector3& eye, const Vector3& at)
    {
        camera = new Camera;
        camera->SetFrustumFromFov(60.0f, 1.0f, 0.1f, 1000.0f);
        const Vector3 d = (at - eye).Normalized();
        const Vector3 left = Vector3::UnitZ().Cross(d).Normalized();
        camera->SetFrame(eye, left, d.Cross(left), d);
        renderer = new RecordingRenderer;
        renderer->SetCamera(camera.Get());
    }
    // One frame of the page's owner: reset, simplify from the eye, draw.
    void Frame(TerrainPage& page)
    {
        page.ResetBlocks();
        page.Simplify(*renderer, camera->GetLocation(), camera->GetDirection(), false);
        renderer->calls.clear();
        page.Draw(*renderer);
    }
    Pointer<Camera> camera;
    Pointer<RecordingRenderer> renderer;
};

TEST(TerrainPageTest, BlocksAndQueueFollowTheSize)
{
    struct Case {
        std::uint16_t size;
        std::uint16_t blocks, capacity;
    };
    for (const Case& c : {Case{3, 1, 1}, Case{5, 5, 4}, Case{9, 21, 16}, Case{33, 341, 256}, Case{129, 5461, 4096}}) {
        SCOPED_TRACE(c.size);
        Pointer<TerrainPage> page = MakePage(c.size, Flat);
        EXPECT_EQ(page->GetBlockQuantity(), c.blocks);
        EXPECT_EQ(page->GetQueueCapacity(), c.capacity);
        EXPECT_EQ(page->GetQueueCount(), 1);
        EXPECT_EQ(page->PeekQueue(0), 0);
        EXPECT_TRUE(page->NeedsRebuild());
    }
    for (std::int32_t size : {0, 1, 2, 4, 6, 130, 257})
        EXPECT_FALSE(TerrainPage::IsValidSize(size)) << size;
}

TEST(TerrainPageTest, HeightsBetweenTheGridVertices)
{
    // Size 5, origin (10, 20), spacing 2: heights 0 to 24 by grid index.
    Pointer<TerrainPage> page = MakePage(5, [](int c, int r) { return static_cast<std::uint16_t>(c * c + 5 * r); },
                                         {10, 20}, 2.0f);
    struct Case {
        float x, y, height;
    };
    const Case cases[] = {
        {9.99f, 21.0f, FLT_MAX},  // left of the origin
        {18.0f, 21.0f, FLT_MAX},  // exactly on the far edge
        {12.0f, 22.0f, 6.0f},     // grid vertex (1, 1): 1 + 5
        {11.0f, 21.0f, 3.0f},     // centre of cell (0, 0), split along 00-11: (0 + 6) / 2
        {13.0f, 21.0f, 5.0f},     // centre of cell (1, 0), split along 10-01: (4 + 6) / 2
        {15.0f, 20.5f, 7.75f},    // in cell (2, 0) below its diagonal: 4 x 0.5 + 9 x 0.25 + 14 x 0.25
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        EXPECT_FLOAT_EQ(page->GetHeight(c.x, c.y), c.height);
    }
}

TEST(TerrainPageTest, AFlatSmallestPageDrawsTwoTrianglesOnceSimplified)
{
    Pointer<TerrainPage> page = MakePage(3, Flat);
    page->UpdateWorldTransform(0.0f);
    View view({1, -3, 4}, {1, 1, 0});
    page->Draw(*view.renderer);
    EXPECT_TRUE(view.renderer->calls.empty());  // nothing was found visible yet

    EXPECT_TRUE(page->TestRootInFrustum(*view.camera));
    view.Frame(*page);
    EXPECT_EQ(view.renderer->Names(), (std::vector<std::string>{"trimesh"}));
    EXPECT_EQ(page->GetTriangleQuantity(), 2);
    EXPECT_EQ(page->GetVertexQuantity(), 4);

    // Looking away, the root is culled and nothing is built.
    View away({1, -3, 4}, {1, -9, 4});
    EXPECT_FALSE(page->TestRootInFrustum(*away.camera));
    away.Frame(*page);
    EXPECT_TRUE(away.renderer->calls.empty());
}

// Every corner of every built triangle, as grid points; no corner may lie inside another
// triangle's edge (a crack), and the triangles must cover the page once.
void ExpectClosedMesh(TerrainPage& page)
{
    const SmartVector3fDataContainer& v = *page.GetVertices();
    const SmartIntDataContainer& index = *page.GetIndices();
    std::set<std::pair<int, int>> corners;
    for (std::int32_t i = 0; i < page.GetVertexQuantity(); ++i)
        corners.insert({static_cast<int>(v[i].x), static_cast<int>(v[i].y)});
    double area = 0.0;
    for (std::int32_t t = 0; t < page.GetTriangleQuantity(); ++t) {
        const Vector3 p[3] = {v[index[3 * t]], v[index[3 * t + 1]], v[index[3 * t + 2]]};
        area += std::abs((p[1] - p[0]).Cross(p[2] - p[0]).z) / 2.0;
        for (int e = 0; e < 3; ++e) {
            const Vector3 a = p[e], b = p[(e + 1) % 3];
            for (const auto& [x, y] : corners) {
                const Vector3 q(static_cast<float>(x), static_cast<float>(y), 0.0f);
                const Vector3 ab(b.x - a.x, b.y - a.y, 0), aq(q.x - a.x, q.y - a.y, 0);
                const float along = ab.Dot(aq) / ab.Dot(ab);
                if (ab.Cross(aq).z == 0.0f && along > 0.0f && along < 1.0f)
                    ADD_FAILURE() << "crack: (" << x << ", " << y << ") inside an edge of triangle " << t;
            }
        }
    }
    const double side = page.GetSize() - 1;
    EXPECT_DOUBLE_EQ(area, side * side);
}

// Seen whole from above, at screen tolerances from none to coarse.
TEST(TerrainPageTest, SimplifiedMeshesHaveNoCracksAndCoarsenWithTheTolerance)
{
    Pointer<TerrainPage> page = MakePage(17, Bumpy);
    page->UpdateWorldTransform(0.0f);
    View view({8, 8.01f, 40}, {8, 8, 0});
    std::int32_t previous = 2 * 16 * 16 + 1;
    for (float pixels : {0.0f, 0.2f, 1.0f, 4.0f, 1000.0f}) {
        SCOPED_TRACE(pixels);
        page->ComputeWorldTolerance(*view.renderer, pixels);
        for (int frame = 0; frame < 6; ++frame) view.Frame(*page);  // let the refinement settle
        ExpectClosedMesh(*page);
        EXPECT_LE(page->GetTriangleQuantity(), previous);
        previous = page->GetTriangleQuantity();
    }
    EXPECT_EQ(previous, 2);  // one block, its two triangles
}

std::uint16_t Hills(int c, int r)
{
    return static_cast<std::uint16_t>(6.0 + 4.0 * std::sin(c / 4.0) * std::cos(r / 5.0) + (c * 7 + r * 13) % 3);
}

// What the scene player does each frame: every page under the scene refines for the renderer's
// camera, in its own model space. The same page stands alone and under a node that turns it a
// quarter about z, halves it and moves it away; each is seen from the same place in its model
// space as the camera comes closer, and then goes back.
TEST(TerrainPageTest, PagesRefineForAMovingCameraWithoutCracks)
{
    Pointer<TerrainPage> alone = MakePage(33, Hills), placed = MakePage(33, Hills);
    Pointer<Node> parent = new Node(1, 1);
    parent->AttachChild(placed.Get());
    parent->LocalRotate() = Quaternion::FromAxisAngle(Vector3::UnitZ(), static_cast<float>(Math::Pi / 2));
    parent->LocalScale() = {0.5f, 0.5f, 0.5f};
    parent->LocalTranslate() = {100, -50, 7};
    alone->UpdateWorldTransform(0.0f);
    parent->UpdateWorldTransform(0.0f);
    const Matrix4& world = parent->GetWorldMatrix();

    const Vector3 centre(16, 16, 6), away = Vector3(-0.6f, -0.6f, 0.5f).Normalized();
    auto frame = [&](float distance) {
        View near(centre + away * distance, centre);
        View far(world.TransformPoint(centre + away * distance), world.TransformPoint(centre));
        TerrainPage::SimplifyPages(*alone, *near.renderer);
        TerrainPage::SimplifyPages(*parent, *far.renderer);
        alone->Draw(*near.renderer);
        placed->Draw(*far.renderer);
        EXPECT_EQ(placed->GetTriangleQuantity(), alone->GetTriangleQuantity());
        ExpectClosedMesh(*alone);
        ExpectClosedMesh(*placed);
        return alone->GetTriangleQuantity();
    };
    std::vector<std::int32_t> counts;
    for (float distance : {800.0f, 300.0f, 120.0f, 60.0f}) {
        SCOPED_TRACE(distance);
        counts.push_back(frame(distance));
        if (counts.size() > 1) {
            EXPECT_GT(counts.back(), counts[counts.size() - 2]);
        }
    }
    std::int32_t back = 0;
    for (int i = 0; i < 8; ++i) back = frame(800.0f);  // merges may need more than one frame
    EXPECT_EQ(back, counts.front());

    parent->SetForceCull(true);  // a subtree that is never drawn is not driven either
    TerrainPage::SimplifyPages(*parent, *View(Vector3(), centre).renderer);
    EXPECT_FALSE(placed->NeedsRebuild());
}

TEST(TerrainPageTest, LinkedEdgesSwitchTogether)
{
    Pointer<TerrainPage> lower = MakePage(5, Flat), upper = MakePage(5, Flat);
    TerrainPage::LinkRowNeighbour(*lower, *upper);
    lower->GridVertex(2, 4).Enable();
    EXPECT_TRUE(upper->GridVertex(2, 0).enabled);
    upper->GridVertex(2, 0).Disable();
    EXPECT_FALSE(lower->GridVertex(2, 4).enabled);
    TerrainPage::UnlinkRowNeighbour(*lower, *upper);
    lower->GridVertex(2, 4).Enable();
    EXPECT_FALSE(upper->GridVertex(2, 0).enabled);

    Pointer<TerrainPage> right = MakePage(5, Flat);
    TerrainPage::LinkColumnNeighbour(*lower, *right);
    right->GridVertex(0, 3).Enable();
    EXPECT_TRUE(lower->GridVertex(4, 3).enabled);
}

TEST(TerrainPageTest, TheStreamHoldsTheWholeGrid)
{
    Pointer<TerrainPage> page = MakePage(5, Bumpy, {1, 2}, 0.5f);
    page->UpdateWorldTransform(0.0f);
    View view({1, -8, 10}, {2, 3, 0});
    page->SetWorldTolerance(-1.0f);
    for (int i = 0; i < 3; ++i) view.Frame(*page);
    const std::int32_t drawn = page->GetTriangleQuantity();

    Stream stream;
    stream.Insert(page.Get());
    std::vector<std::uint8_t> bytes = Fixture::SaveBytes(stream);
    EXPECT_EQ(bytes.size(), 13u + static_cast<std::size_t>(stream.GetDiskUsed()));
    EXPECT_EQ(page->GetTriangleQuantity(), drawn);  // saving changed nothing

    Stream loaded;
    ASSERT_TRUE(Fixture::LoadBytes(loaded, bytes));
    auto* back = As<TerrainPage>(loaded.GetObjectAt(0));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetTriangleQuantity(), 32);  // 2 x (size - 1)^2, whatever was drawn
    EXPECT_EQ(back->GetVertexQuantity(), 25);
    EXPECT_EQ(back->GetHeight(1.5f, 2.5f), page->GetHeight(1.5f, 2.5f));
    EXPECT_EQ(Fixture::SaveBytes(loaded), bytes);

    // A size the grid cannot hold fails the load. The page's record comes first and ends with the
    // size, 25 heights and 20 bytes of placement.
    for (std::int16_t size : {std::int16_t{4}, std::int16_t{131}, std::int16_t{-1}}) {
        std::vector<std::uint8_t> bad = bytes;
        std::memcpy(bad.data() + 13 + page->GetDiskUsed() - 20 - 50 - 2, &size, 2);
        Stream rejected;
        EXPECT_FALSE(Fixture::LoadBytes(rejected, bad)) << size;
    }
}

}  // namespace
}  // namespace Vesk
