// The continuous-level-of-detail mesh: collapse records applied and undone on the way to the
// target record, records built for closed meshes, and its stream record.

#include "engine/core/Stream.h"
#include "engine/geometry/ClodMesh.h"
#include "tests/engine/core/StreamChecks.h"
#include "tests/engine/render/RecordingRenderer.h"
#include "tests/foundation/Shapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>

namespace Vesk {
namespace {

using Indices = std::vector<std::int32_t>;

// A square of two triangles, in collapse order: vertex 3 goes first (its triangle last), then 2.
Pointer<ClodMesh> MakeSquare(std::vector<LodCollapseRecord> records = {})
{
    auto* vertices = new SmartVector3fDataContainer(4);
    const Vector3 corners[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    for (int i = 0; i < 4; ++i) (*vertices)[i] = corners[i];
    auto* indices = new SmartIntDataContainer(6);
    const Indices square{0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i) (*indices)[i] = square[static_cast<std::size_t>(i)];
    // An empty list asks for the default records, so this helper cannot pass on an empty one.
    if (records.empty()) {
        // A record holds the vertex kept, the vertex dropped, the vertex and triangle counts after
        // it, and the index positions to rewrite. Record 1 turns the 3 at position 5 into 0,
        // giving 0 1 2 0 2 0. Record 2 turns the 2s at positions 2 and 4 into 1, giving 0 1 1 0 1
        // 0. Record 0 stands for the full mesh and rewrites nothing.
        records = {{-1, -1, 4, 2, {}}, {0, 3, 3, 1, {5}}, {1, 2, 2, 0, {2, 4}}, {1, 0, 2, 0, {}}};
    }
    return new ClodMesh(4, vertices, nullptr, nullptr, nullptr, 2, indices, std::move(records));
}

// Returns a copy, because the mesh rewrites its index container in place as it walks.
Indices IndicesOf(const ClodMesh& mesh)
{
    const SmartIntDataContainer& c = *mesh.GetIndices();
    return Indices(c.GetData(), c.GetData() + c.GetQuantity());
}

TEST(ClodMeshTest, RecordsApplyAndUndoInOrder)
{
    struct Step {
        std::int32_t target;
        Indices indices;
        std::int32_t vertices, triangles;
    };
    // The steps share one mesh, so each starts at the record where the previous one ended and
    // their order matters. The container keeps its six entries throughout. At lower detail only
    // the counts shrink, and the entries beyond them are leftovers.
    const Step steps[] = {
        {0, {0, 1, 2, 0, 2, 3}, 4, 2},  // at the target already: nothing changes
        {2, {0, 1, 1, 0, 1, 0}, 2, 0},  // records 1 and 2 applied
        {3, {0, 1, 1, 0, 1, 0}, 2, 0},  // a record without positions changes only the counts
        {1, {0, 1, 2, 0, 2, 0}, 3, 1},  // 3 and 2 undone
        {0, {0, 1, 2, 0, 2, 3}, 4, 2},  // back to the full mesh
        {9, {0, 1, 1, 0, 1, 0}, 2, 0},  // past the last record: clamped to it
        {-4, {0, 1, 2, 0, 2, 3}, 4, 2},
    };
    Pointer<ClodMesh> mesh = MakeSquare();
    Fixture::RecordingRenderer renderer;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.target);
        mesh->SetTargetRecord(s.target);
        renderer.calls.clear();
        // Setting the target moves nothing by itself. Draw walks to it before handing the mesh to
        // the renderer, so no SelectLevelOfDetail call is needed here.
        mesh->Draw(renderer);
        EXPECT_EQ(renderer.Names(), (std::vector<std::string>{"trimesh"}));
        EXPECT_EQ(IndicesOf(*mesh), s.indices);
        EXPECT_EQ(mesh->GetVertexQuantity(), s.vertices);
        EXPECT_EQ(mesh->GetTriangleQuantity(), s.triangles);
    }
}

TEST(ClodMeshTest, APositionOutsideTheIndicesStopsTheWalk)
{
    // The last record lists position 2, which is valid, and then 6, one past the final index 5.
    // The walk applies record 1 and refuses record 2, so the mesh stays at record 1 with that
    // record's single triangle.
    Pointer<ClodMesh> mesh = MakeSquare({{-1, -1, 4, 2, {}}, {0, 3, 3, 1, {5}}, {1, 2, 2, 0, {2, 6}}});
    mesh->SetTargetRecord(2);
    mesh->SelectLevelOfDetail();
    EXPECT_EQ(mesh->GetCurrentRecord(), 1);
    EXPECT_EQ(mesh->GetTriangleQuantity(), 1);
}

TEST(ClodMeshTest, LoadsAtTheSavedRecordAndWalksFromThere)
{
    Pointer<ClodMesh> mesh = MakeSquare();
    mesh->SetTargetRecord(3);
    mesh->SelectLevelOfDetail();
    // The target is moved without walking, so the saved mesh has current record 3 and target 1.
    // Equal values could not show that both are stored.
    mesh->SetTargetRecord(1);
    Stream stream;
    stream.Insert(mesh.Get());
    const std::int32_t disk = stream.GetDiskUsed();
    std::vector<std::uint8_t> bytes = Fixture::SaveBytes(stream);
    // The stream's disk-use figure leaves out the 13 bytes that come before the first object.
    EXPECT_EQ(bytes.size(), 13u + static_cast<std::size_t>(disk));

    Stream loaded;
    ASSERT_TRUE(Fixture::LoadBytes(loaded, bytes));
    auto* back = As<ClodMesh>(loaded.GetObjectAt(0));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetCurrentRecord(), 3);
    EXPECT_EQ(back->GetRecordQuantity(), 4);
    EXPECT_EQ(IndicesOf(*back), (Indices{0, 1, 1, 0, 1, 0}));
    // Compared before the walk below, which changes the current record and the indices and with
    // them the bytes.
    EXPECT_EQ(Fixture::SaveBytes(loaded), bytes);
    back->SelectLevelOfDetail();  // undoes 3 and 2
    EXPECT_EQ(back->GetCurrentRecord(), 1);
    EXPECT_EQ(IndicesOf(*back), (Indices{0, 1, 2, 0, 2, 0}));

    // The mesh's own fields: current, target and count, then each record; they end its record.
    const std::size_t own = 13 + static_cast<std::size_t>(mesh->GetDiskUsed()) - (12 + 4 * 20 + 3 * 4);
    struct Bad {
        const char* what;
        std::size_t at;
        std::int32_t value;
    };
    // The offsets follow that layout: current at own, target at own + 4, record count at own + 8,
    // and records from own + 12. Record 1 starts 20 bytes later, and its position count is 16
    // bytes into it. With four records the valid current values are 0 to 3, so 4 is the first one
    // too large. A target beyond the records is clamped, but a current record beyond them makes
    // the load fail.
    const Bad bad[] = {
        {"a negative record count", own + 8, -1},
        {"more records than bytes", own + 8, 1 << 24},
        {"a current record past the records", own, 4},
        {"a negative current record", own, -1},
        {"more positions than bytes", own + 12 + 20 + 16, 1 << 24},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.what);
        // Each case damages a fresh copy, so a rejection can come only from its own four bytes.
        std::vector<std::uint8_t> damaged = bytes;
        // memcpy, because the offset need not be aligned for a 32-bit write.
        std::memcpy(damaged.data() + b.at, &b.value, 4);
        Stream rejected;
        EXPECT_FALSE(Fixture::LoadBytes(rejected, damaged));
    }
}

// A closed mesh through the full constructor without records.
Pointer<ClodMesh> MakeClosed(const Shapes::Shape& shape)
{
    auto* vertices = new SmartVector3fDataContainer(shape.VertexQuantity());
    std::copy(shape.vertices.begin(), shape.vertices.end(), vertices->GetData());
    // The normals are given the positions' values, so a test can tell whether both containers were
    // reordered alike.
    auto* normals = new SmartVector3fDataContainer(shape.VertexQuantity());
    std::copy(shape.vertices.begin(), shape.vertices.end(), normals->GetData());
    auto* indices = new SmartIntDataContainer(static_cast<std::int32_t>(shape.indices.size()));
    std::copy(shape.indices.begin(), shape.indices.end(), indices->GetData());
    return new ClodMesh(shape.VertexQuantity(), vertices, normals, nullptr, nullptr, shape.TriangleQuantity(), indices);
}

// The live triangles name only live vertices, never one vertex twice, and still close up: each
// edge, in each direction, belongs to exactly one triangle.
void ExpectClosedLevel(const ClodMesh& mesh)
{
    // The fatal checks below leave only this function, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    const SmartIntDataContainer& index = *mesh.GetIndices();
    std::map<std::pair<std::int32_t, std::int32_t>, int> directed;
    // Stops at the live triangle count, because collapsed triangles stay behind it in the
    // container with repeated vertices.
    for (std::int32_t t = 0; t < mesh.GetTriangleQuantity(); ++t) {
        const std::int32_t v[3] = {index[3 * t], index[3 * t + 1], index[3 * t + 2]};
        for (int i = 0; i < 3; ++i) {
            ASSERT_GE(v[i], 0);
            ASSERT_LT(v[i], mesh.GetVertexQuantity()) << "triangle " << t;
            ASSERT_NE(v[i], v[(i + 1) % 3]) << "triangle " << t;
            // Triangle a b c adds a-b, b-c and c-a. A neighbour wound the same way runs through
            // the shared edge as b-a, so a closed surface has each direction once. A count of 2
            // means overlapping or flipped triangles, and a missing reverse means a hole.
            ++directed[{v[i], v[(i + 1) % 3]}];
        }
    }
    for (const auto& [edge, count] : directed) {
        EXPECT_EQ(count, 1) << edge.first << "-" << edge.second;
        EXPECT_TRUE(directed.count({edge.second, edge.first})) << edge.first << "-" << edge.second << " is open";
    }
}

TEST(ClodMeshTest, ClosedMeshesCollapseAndComeBackExactly)
{
    struct Case {
        const char* what;
        Shapes::Shape shape;
    };
    const Case cases[] = {{"box", Shapes::Box(3)}, {"sphere", Shapes::Sphere(8, 12)}, {"torus", Shapes::Torus(12, 6)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pointer<ClodMesh> mesh = MakeClosed(c.shape);
        const std::int32_t last = mesh->GetRecordQuantity() - 1;
        // Requires collapses for more than half the vertices. A mesh with only record 0 would pass
        // the loops below without testing anything.
        ASSERT_GT(last, c.shape.VertexQuantity() / 2);
        const Indices full = IndicesOf(*mesh);
        EXPECT_EQ(mesh->GetCurrentRecord(), 0);
        EXPECT_EQ(mesh->GetVertexQuantity(), c.shape.VertexQuantity());
        EXPECT_EQ(mesh->GetTriangleQuantity(), c.shape.TriangleQuantity());
        for (std::int32_t i = 0; i < mesh->GetVertexQuantity(); ++i)
            ASSERT_EQ((*mesh->GetNormalContainer())[i], (*mesh->GetVertices())[i]);  // moved together

        mesh->SetTargetRecord(last);
        mesh->SelectLevelOfDetail();
        const Indices coarsest = IndicesOf(*mesh);
        // Starting at the coarsest level, each pass undoes one record, so every level is checked
        // on the way back to the full mesh.
        for (std::int32_t k = last; k >= 0; --k) {
            mesh->SetTargetRecord(k);
            mesh->SelectLevelOfDetail();
            ASSERT_EQ(mesh->GetCurrentRecord(), k);
            ASSERT_EQ(mesh->GetVertexQuantity(), mesh->GetRecord(k).vertexQuantity);
            ASSERT_NO_FATAL_FAILURE(ExpectClosedLevel(*mesh)) << "down at record " << k;
        }
        // Undoing must be the exact inverse of applying, down to the order of the indices and not
        // just the shape.
        EXPECT_EQ(IndicesOf(*mesh), full);
        for (std::int32_t k = 1; k <= last; ++k) {
            mesh->SetTargetRecord(k);
            mesh->SelectLevelOfDetail();
            ASSERT_NO_FATAL_FAILURE(ExpectClosedLevel(*mesh)) << "up at record " << k;
        }
        EXPECT_EQ(IndicesOf(*mesh), coarsest);
        // Goes from the last record to the first in one call, which must end in the same indices
        // as the single steps did.
        mesh->SetTargetRecord(0);
        mesh->SelectLevelOfDetail();
        EXPECT_EQ(IndicesOf(*mesh), full);
    }
}

// The builder reads every attribute for the vertex quantity: a container that holds fewer is
// not read past, and the mesh stays whole.
TEST(ClodMeshTest, AShortAttributeContainerLeavesTheFullMeshAlone)
{
    const Shapes::Shape sphere = Shapes::Sphere(4, 6);
    Pointer<ClodMesh> mesh = MakeClosed(sphere);
    // The same sphere with complete containers does get collapse records, so the single record
    // expected below must come from the short colours.
    ASSERT_GT(mesh->GetRecordQuantity(), 1);
    auto* vertices = new SmartVector3fDataContainer(sphere.VertexQuantity());
    std::copy(sphere.vertices.begin(), sphere.vertices.end(), vertices->GetData());
    auto* indices = new SmartIntDataContainer(static_cast<std::int32_t>(sphere.indices.size()));
    std::copy(sphere.indices.begin(), sphere.indices.end(), indices->GetData());
    Pointer<ClodMesh> shortColors =
        new ClodMesh(sphere.VertexQuantity(), vertices, nullptr, new SmartColorRGBDataContainer(3), nullptr,
                     sphere.TriangleQuantity(), indices);
    // Only record 0, the full mesh, is left, and the indices keep the order in which they were
    // given.
    EXPECT_EQ(shortColors->GetRecordQuantity(), 1);
    EXPECT_EQ(IndicesOf(*shortColors), sphere.indices);
}

}  // namespace
}  // namespace Vesk
