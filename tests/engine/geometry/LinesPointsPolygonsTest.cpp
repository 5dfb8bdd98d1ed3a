// Polylines, polypoints and screen polygons.

#include "engine/core/Stream.h"
#include "engine/geometry/Polyline.h"
#include "engine/geometry/ScreenPolygon.h"
#include "tests/engine/core/FrameChecks.h"
#include "tests/engine/core/StreamChecks.h"
#include "tests/engine/render/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Vesk {
namespace {

using Fixture::ExpectNear;

// The container comes back as a bare pointer with no owner yet, so callers hand it straight to a
// shape's constructor. An empty vector gives a container of quantity 0, not null.
SmartVector3fDataContainer* Points(const std::vector<Vector3>& points)
{
    auto* c = new SmartVector3fDataContainer(static_cast<std::int32_t>(points.size()));
    for (std::size_t i = 0; i < points.size(); ++i) (*c)[static_cast<std::int32_t>(i)] = points[i];
    return c;
}

TEST(PolylineTest, BendDirections)
{
    // Each component of a unit vector at 45 degrees, about 0.707.
    const float s = 1.0f / std::sqrt(2.0f);
    struct Case {
        const char* what;
        std::vector<Vector3> points;
        bool closed;
        std::vector<Vector3> normals;
    };
    // A normal is the negated, normalised sum of the unit directions to both neighbours. At the
    // corner (1, 0, 0) these are (-1, 0, 0) and (0, 1, 0), which sum to (-1, 1, 0) and give (s,
    // -s, 0). In a straight run they cancel to zero. The ends of an open line repeat the normal
    // next to them, while a closed line wraps round, so both neighbours of a point in a closed
    // pair are the same point.
    const Case cases[] = {
        {"straight", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, false, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
        {"a corner", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, false, {{s, -s, 0}, {s, -s, 0}, {s, -s, 0}}},
        {"two points keep the old second normal", {{0, 0, 0}, {1, 0, 0}}, false, {{0, 9, 0}, {0, 9, 0}}},
        {"a closed square", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, true,
         {{-s, -s, 0}, {s, -s, 0}, {s, s, 0}, {-s, s, 0}}},
        {"a closed pair: each end turns away from the other", {{0, 0, 0}, {1, 0, 0}}, true, {{-1, 0, 0}, {1, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The filler (0, 9, 0) is no result of the calculation, so an entry that still holds it
        // was left alone or copied from one that was.
        auto* normals = Points(std::vector<Vector3>(c.points.size(), Vector3(0, 9, 0)));
        const auto n = static_cast<std::int32_t>(c.points.size());
        Pointer<Polyline> line = new Polyline(n, Points(c.points), normals, nullptr, nullptr, c.closed);
        line->UpdateModelNormals();
        // The results are read through the pointer given to the constructor: the line writes into
        // that container, which is valid here because the line is still alive.
        for (std::int32_t i = 0; i < n; ++i) ExpectNear((*normals)[i], c.normals[static_cast<std::size_t>(i)]);
        // One index per vertex, closed or not: the closing edge adds no entry.
        EXPECT_EQ(line->GetIndices()->GetQuantity(), n);
        EXPECT_EQ((*line->GetIndices())[n - 1], n - 1);
    }
    Pointer<Polyline> closed = new Polyline(3, Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}), nullptr, nullptr, nullptr, true);
    Vector3 a, b;
    // Segments 0 and 1 follow the three points. Segment 2 is the closing one, from the last point
    // back to the first, so its end b is the origin.
    ASSERT_TRUE(closed->GetSegment(2, a, b));
    EXPECT_EQ(b, Vector3(0, 0, 0));
    closed->UpdateModelNormals();  // no normals: nothing to write
}

TEST(PolylineTest, BothKindsRoundTripAndDrawThroughTheirCalls)
{
    Pointer<Polyline> line = new Polyline(3, Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}), nullptr, nullptr, nullptr, true);
    // Fewer active than stored, 2 of 3 here and 3 of 4 below, so a load that took the active
    // quantity from the vertex count would show.
    line->SetActiveQuantity(2);
    Pointer<Polypoint> points = new Polypoint(4, Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 2, 2}}), nullptr, nullptr, nullptr);
    points->SetActiveQuantity(3);
    // The order of the roots matters: the line is read back as object 0 and the points as object
    // 1.
    const std::vector<std::uint8_t> bytes = Fixture::SaveRootsCheckingSizes({line, points});
    Stream loaded;
    ASSERT_TRUE(Fixture::LoadBytes(loaded, bytes));
    EXPECT_EQ(Fixture::SaveBytes(loaded), bytes);
    auto* line2 = As<Polyline>(loaded.GetObjectAt(0));
    auto* points2 = As<Polypoint>(loaded.GetObjectAt(1));
    // Both casts must succeed before the pointers are used below.
    ASSERT_TRUE(line2 && points2);
    EXPECT_TRUE(line2->IsClosed());
    EXPECT_EQ(line2->GetActiveQuantity(), 2);
    // The indices cover all three vertices, although only two are active.
    EXPECT_EQ(line2->GetIndices()->GetQuantity(), 3);
    EXPECT_EQ(points2->GetActiveQuantity(), 3);
    EXPECT_EQ(points2->GetIndices(), (std::vector<std::int32_t>{0, 1, 2, 3}));

    Fixture::RecordingRenderer renderer;
    line2->Draw(renderer);
    points2->Draw(renderer);
    EXPECT_TRUE(renderer.calls.empty());  // the recording renderer notes only meshes and states
}

TEST(ScreenPolygonTest, AFanOverTheOutline)
{
    struct Case {
        std::int32_t n;
        std::vector<std::int32_t> indices;
    };
    // Triangle i of the fan is (0, i + 1, i + 2), so n vertices give n - 2 triangles: 5 vertices
    // give 3 triangles and 9 indices. With 2 or 0 vertices there are none.
    for (const Case& c : {Case{3, {0, 1, 2}}, Case{4, {0, 1, 2, 0, 2, 3}}, Case{5, {0, 1, 2, 0, 2, 3, 0, 3, 4}},
                          Case{2, {}}, Case{0, {}}}) {
        SCOPED_TRACE(c.n);
        Pointer<ScreenPolygon> polygon = new ScreenPolygon(c.n, Points(std::vector<Vector3>(static_cast<std::size_t>(c.n))),
                                                           nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        const SmartIntDataContainer& indices = *polygon->GetMesh()->GetIndices();
        // The container is copied into a vector to compare the whole list at once. A quantity of 0
        // makes an empty range, which matches {}.
        EXPECT_EQ(std::vector<std::int32_t>(indices.GetData(), indices.GetData() + indices.GetQuantity()), c.indices);
        EXPECT_EQ(polygon->GetMesh()->GetTriangleQuantity(), static_cast<std::int32_t>(c.indices.size() / 3));
    }
}

TEST(ScreenPolygonTest, LooksUpItsMesh)
{
    Pointer<ScreenPolygon> square = new ScreenPolygon(4, Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}), nullptr,
                                                      nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    // The name is set on the inner mesh and not on the polygon, so the lookup succeeds only if it
    // goes on from the polygon into its mesh.
    square->GetMesh()->SetName("fan");
    EXPECT_EQ(square->GetObjectByName("fan"), square->GetMesh());
}

// Whatever the constructor builds loads back and saves the same bytes, a polygon of fewer than
// three vertices (a mesh of no triangles) included.
TEST(ScreenPolygonTest, EveryPolygonItBuildsLoadsAgain)
{
    for (std::int32_t n : {4, 3, 2, 1, 0}) {
        SCOPED_TRACE(n);
        std::vector<Vector3> outline;
        // The points lie on the parabola y = x * x, (0, 0), (1, 1), (2, 4), (3, 9), so no two
        // coincide and no three are in line.
        for (std::int32_t i = 0; i < n; ++i) outline.emplace_back(static_cast<float>(i), static_cast<float>(i * i), 0);
        Pointer<ScreenPolygon> polygon = new ScreenPolygon(n, Points(outline), nullptr, nullptr, nullptr, nullptr,
                                                           nullptr, nullptr, nullptr);
        const std::vector<std::uint8_t> bytes = Fixture::SaveRootsCheckingSizes({polygon});
        Stream loaded;
        ASSERT_TRUE(Fixture::LoadBytes(loaded, bytes));
        EXPECT_EQ(Fixture::SaveBytes(loaded), bytes);
        const auto* again = As<ScreenPolygon>(loaded.GetObjectAt(0));
        // A mesh is expected even for n = 0, where it has neither vertices nor triangles.
        ASSERT_TRUE(again && again->GetMesh());
        EXPECT_EQ(again->GetMesh()->GetVertexQuantity(), n);
        // The clamp matters for n = 1 and n = 0, where n - 2 is negative.
        EXPECT_EQ(again->GetMesh()->GetTriangleQuantity(), std::max(n - 2, 0));
    }
}

}  // namespace
}  // namespace Vesk
