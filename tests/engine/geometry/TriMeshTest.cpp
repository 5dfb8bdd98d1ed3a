/*
 * Builds small meshes by hand and checks ray picking, generated normals, access to single
 * triangles and what a copy shares. A helper turns plain vectors into the containers a mesh takes,
 * without checking the indices, so a test can pass ones that name no vertex. Picking works in
 * world space, so the world transform must be updated before the ray is cast. The limits of the
 * containers hold throughout: a triangle that reaches past them is refused when asked for, and
 * ends a pick or a normal update at that point.
 */
#include "engine/geometry/TriMesh.h"

#include <gtest/gtest.h>

namespace Vesk {
namespace {

// The triangle count is the number of indices divided by 3, rounded down. With withNormals false
// the mesh gets a null normal container, which the normals test relies on.
Pointer<TriMesh> Mesh(std::vector<Vector3> points, std::vector<std::int32_t> indices, bool withNormals = true)
{
    auto* v = new SmartVector3fDataContainer(static_cast<std::int32_t>(points.size()));
    for (std::size_t i = 0; i < points.size(); ++i) (*v)[static_cast<std::int32_t>(i)] = points[i];
    auto* ix = new SmartIntDataContainer(static_cast<std::int32_t>(indices.size()));
    for (std::size_t i = 0; i < indices.size(); ++i) (*ix)[static_cast<std::int32_t>(i)] = indices[i];
    auto* n = withNormals ? new SmartVector3fDataContainer(v->GetQuantity()) : nullptr;
    return new TriMesh(v->GetQuantity(), v, n, nullptr, nullptr, static_cast<std::int32_t>(indices.size() / 3), ix);
}

// t is the distance along the ray, as the directions used are of unit length. b0, b1 and b2 weight
// the triangle's corners in index order and add up to 1.
struct Hit {
    std::int32_t triangle;
    float t, b0, b1, b2;
};

TEST(TriMeshTest, PickRecordsEveryTriangleTheRayMeets)
{
    const std::vector<Vector3> corner = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // The second triangle lies one unit below the first, so a ray straight down from z = 1 meets
    // them at t = 1 and t = 2.
    const std::vector<Vector3> stacked = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}, {1, 0, -1}, {0, 1, -1}};
    // The weights rebuild the hit point: (0.5, 0.5) is half of (1, 0) plus half of (0, 1), hence
    // 0, 0.5, 0.5. Hits on an edge or a corner count, and so do hits from behind. In the case with
    // index 9, triangle 2 would be met at t = 2, but the pick has already ended at triangle 1.
    const struct {
        const char* name;
        std::vector<Vector3> points;
        std::vector<std::int32_t> indices;
        Vector3 translate, origin, direction;
        std::vector<Hit> hits;
    } cases[] = {
        {"at the first corner", corner, {0, 1, 2}, {}, {0, 0, 1}, {0, 0, -1}, {{0, 1, 1, 0, 0}}},
        {"through an edge midpoint", corner, {0, 1, 2}, {}, {0.5f, 0.5f, 1}, {0, 0, -1}, {{0, 1, 0, 0.5f, 0.5f}}},
        {"from behind, the other winding", corner, {0, 2, 1}, {}, {0.25f, 0.25f, -2}, {0, 0, 1}, {{0, 2, 0.5f, 0.25f, 0.25f}}},
        {"in the triangle's plane", corner, {0, 1, 2}, {}, {-1, 0.1f, 0}, {1, 0, 0}, {}},
        {"beyond it, pointing away", corner, {0, 1, 2}, {}, {0.2f, 0.2f, -1}, {0, 0, -1}, {}},
        {"outside the edges", corner, {0, 1, 2}, {}, {0.8f, 0.8f, 1}, {0, 0, -1}, {}},
        {"two triangles, lower index first", stacked, {0, 1, 2, 3, 4, 5}, {}, {0.25f, 0.25f, 1}, {0, 0, -1},
         {{0, 1, 0.5f, 0.25f, 0.25f}, {1, 2, 0.5f, 0.25f, 0.25f}}},
        {"moved by its world frame", corner, {0, 1, 2}, {0, 0, -1}, {0, 0, 1}, {0, 0, -1}, {{0, 2, 1, 0, 0}}},
        {"an index past the vertices stops the pick", stacked, {0, 1, 2, 0, 1, 9, 3, 4, 5}, {}, {0.25f, 0.25f, 1},
         {0, 0, -1}, {{0, 1, 0.5f, 0.25f, 0.25f}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Pointer<TriMesh> mesh = Mesh(c.points, c.indices);
        mesh->LocalTranslate() = c.translate;
        // Carries the local translation into the world frame that the pick uses: moved to z = -1,
        // the triangle is met from z = 1 at t = 2.
        mesh->UpdateWorldTransform(0.0f);
        PickArray results;
        mesh->Pick(c.origin, c.direction, results);
        // The sizes must agree before the loop, which uses one index for both lists.
        ASSERT_EQ(results.size(), c.hits.size());
        for (std::size_t i = 0; i < results.size(); ++i) {
            // The array holds records through a base type; the triangle and the weights are only
            // in the mesh's own record type.
            auto* r = dynamic_cast<TriMesh::PickRecord*>(results[i].get());
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(r->object.Get(), mesh.Get());
            EXPECT_EQ(r->triangle, c.hits[i].triangle);
            EXPECT_FLOAT_EQ(r->t, c.hits[i].t);
            EXPECT_FLOAT_EQ(r->b0, c.hits[i].b0);
            EXPECT_FLOAT_EQ(r->b1, c.hits[i].b1);
            EXPECT_FLOAT_EQ(r->b2, c.hits[i].b2);
        }
    }
}

TEST(TriMeshTest, SmoothNormals)
{
    // The fifth point is named by no triangle, to show what the update leaves at such a vertex.
    const std::vector<Vector3> square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {5, 5, 5}};
    const struct {
        const char* name;
        std::vector<std::int32_t> indices;
        bool withNormals;
        // The normal follows the winding: for 0, 1, 2 the edges (1, 0, 0) and (1, 1, 0) have the
        // cross product (0, 0, 1), and swapping the last two indices turns it round.
        Vector3 face;
    } cases[] = {
        {"counter-clockwise", {0, 1, 2, 0, 2, 3}, true, {0, 0, 1}},
        {"clockwise", {0, 2, 1, 0, 3, 2}, true, {0, 0, -1}},
        {"made when missing", {0, 1, 2, 0, 2, 3}, false, {0, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Pointer<TriMesh> mesh = Mesh(square, c.indices, c.withNormals);
        mesh->UpdateModelNormals();
        ASSERT_NE(mesh->GetNormals(), nullptr);
        // Vertices 0 and 2 belong to both triangles, yet their normals are still of unit length.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(mesh->GetNormals()[i], c.face) << i;
        EXPECT_EQ(mesh->GetNormals()[4], Vector3());  // used by no triangle
    }
}

TEST(TriMeshTest, TrianglesAreReadOnlyWithinTheirContainers)
{
    // The first triangle lists its corners backwards, so p0 must be vertex 2 and not vertex 0. The
    // second names vertex 3 of a mesh that has only 0 to 2.
    Pointer<TriMesh> mesh = Mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {2, 1, 0, 0, 1, 3});
    Vector3 p0, p1, p2;
    ASSERT_TRUE(mesh->GetTriangle(0, p0, p1, p2));
    EXPECT_EQ(p0, Vector3(0, 1, 0));
    EXPECT_EQ(p2, Vector3(0, 0, 0));
    std::int32_t i0 = -1, i1 = -1, i2 = -1;
    EXPECT_FALSE(mesh->GetTriangleIndices(1, i0, i1, i2));  // index 3 names no vertex
    // A refused call leaves the outputs as they were.
    EXPECT_EQ(i0, -1);
    // The mesh has triangles 0 and 1, so 2 is the first number past the end.
    EXPECT_FALSE(mesh->GetTriangle(2, p0, p1, p2));
    EXPECT_FALSE(mesh->GetTriangle(-1, p0, p1, p2));

    // Two triangles are claimed with only 4 indices: triangle 1 would need entries 3 to 5.
    Pointer<TriMesh> short_ = new TriMesh(3, mesh->GetVertices(), nullptr, nullptr, nullptr, 2, new SmartIntDataContainer(4));
    EXPECT_FALSE(short_->GetTriangle(1, p0, p1, p2));  // three indices per triangle do not fit
    short_->UpdateModelNormals();                       // and stop the normals there, without a read past them
}

TEST(TriMeshTest, CopySharesThePositionsAndIndices)
{
    Pointer<TriMesh> mesh = Mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    // The smart pointer keeps the copy alive while the raw pointer from the cast is in use.
    Pointer<Object> object = mesh->Copy();
    auto* copy = As<TriMesh>(object.Get());
    ASSERT_NE(copy, nullptr);
    // These compare pointers: both meshes hold the same containers, so a change to the positions,
    // normals or indices through one is seen in the other.
    EXPECT_EQ(copy->GetVertices(), mesh->GetVertices());
    EXPECT_EQ(copy->GetNormalContainer(), mesh->GetNormalContainer());
    EXPECT_EQ(copy->GetIndices(), mesh->GetIndices());
    EXPECT_EQ(copy->GetTriangleQuantity(), 1);
    EXPECT_EQ(copy->ModelBound(), mesh->ModelBound());
    // No textures were given to the original, and the copy has an empty container for this set,
    // not null.
    ASSERT_NE(copy->GetTextures(1), nullptr);
    EXPECT_TRUE(copy->GetTextures(1)->IsEmpty());
    EXPECT_NE(copy->GetBumpTextures(), nullptr);
}

}  // namespace
}  // namespace Vesk
