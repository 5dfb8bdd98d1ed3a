// The continuous-level-of-detail builder: which meshes collapse and how far, the order of the
// collapses by error, and the arrays it hands back.

#include "foundation/ClodBuilder.h"
#include "tests/foundation/Shapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace Vesk {
namespace {

using Shapes::Shape;

struct Built {
    Shape shape;  // its arrays as the builder left them
    std::vector<LodCollapseRecord> records;
    std::vector<double> errors;
};

Built Build(Shape shape)
{
    ClodBuilder builder(shape.TriangleQuantity(), shape.VertexQuantity(), shape.vertices.data(), nullptr, nullptr,
                        nullptr, shape.indices.data());
    return {std::move(shape), builder.GetRecords(), builder.GetErrors()};
}

// The live triangles of record k, reached by applying records 1 to k to the full list.
std::vector<std::int32_t> LevelOf(const Built& b, std::size_t k)
{
    std::vector<std::int32_t> list = b.shape.indices;
    for (std::size_t i = 1; i <= k; ++i)
        for (std::int32_t p : b.records[i].indices) list[static_cast<std::size_t>(p)] = b.records[i].keep;
    list.resize(3 * static_cast<std::size_t>(b.records[k].triangleQuantity));
    return list;
}

TEST(ClodBuilderTest, HowFarMeshesCollapse)
{
    Shape one{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}};
    Shape square = Shapes::Grid(1);
    Shape tetrahedron{{{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}}, {0, 1, 2, 0, 2, 3, 0, 3, 1, 1, 3, 2}};
    // Three triangles on one edge: the edge's ends cannot be thrown, the fins' tips can.
    Shape fins{{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {-1, -1, 0}}, {0, 1, 2, 0, 1, 3, 0, 1, 4}};
    Shape degenerate = Shapes::Grid(2);
    degenerate.indices.insert(degenerate.indices.end(), {4, 4, 5});
    struct Case {
        const char* what;
        Shape shape;
        std::int32_t records, fewestVertices, fewestTriangles;
    };
    const Case cases[] = {
        {"one triangle", one, 1, 3, 1},
        {"two triangles", square, 2, 3, 1},
        {"a tetrahedron", tetrahedron, 1, 4, 4},
        {"three fins on one edge", fins, 3, 3, 1},
        {"9 vertices, 8 triangles", Shapes::Grid(2), 7, 3, 1},
        // Separate triangles, as an unrolled mesh has: a collapse drops one whole, leaving its other
        // two vertices in use by none.
        {"two separate triangles", {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 0, 0}, {7, 0, 0}, {5, 2, 0}}, {0, 1, 2, 3, 4, 5}}, 2, 5, 1},
        {"a degenerate triangle stays, its vertices too", degenerate, 6, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Built b = Build(c.shape);
        const LodCollapseRecord& last = b.records.back();
        EXPECT_EQ(static_cast<std::int32_t>(b.records.size()), c.records);
        EXPECT_EQ(last.vertexQuantity, c.fewestVertices);
        EXPECT_EQ(last.triangleQuantity, c.fewestTriangles);
        if (c.records == 1) {
            EXPECT_EQ(b.shape.indices, c.shape.indices);  // nothing reordered
        }
    }
}

TEST(ClodBuilderTest, UnreadableMeshesKeepTheirArraysAndRecordZero)
{
    Shape grid = Shapes::Grid(2);
    struct Case {
        const char* what;
        std::int32_t triangles, vertices;
        bool positions, indices;
        std::int32_t badIndex;  // written at position 4 when not 0
    };
    const Case cases[] = {
        {"no triangles", 0, 9, true, true, 0},
        {"a negative triangle quantity", -8, 9, true, true, 0},
        {"no indices", 8, 9, true, false, 0},
        {"no positions", 8, 9, false, true, 0},
        {"no vertices", 8, 0, true, true, 0},
        {"an index past the vertices", 8, 9, true, true, 9},
        {"a negative index", 8, 9, true, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Shape s = grid;
        if (c.badIndex) s.indices[4] = c.badIndex;
        const Shape before = s;
        ClodBuilder builder(c.triangles, c.vertices, c.positions ? s.vertices.data() : nullptr, nullptr, nullptr,
                            nullptr, c.indices ? s.indices.data() : nullptr);
        ASSERT_EQ(builder.GetRecordQuantity(), 1);
        const LodCollapseRecord& full = builder.GetRecords()[0];
        EXPECT_EQ(full.keep, -1);
        EXPECT_EQ(full.throwAway, -1);
        EXPECT_EQ(full.vertexQuantity, c.vertices);
        EXPECT_EQ(full.triangleQuantity, c.triangles);
        EXPECT_TRUE(full.indices.empty());
        EXPECT_EQ(s.indices, before.indices);
        EXPECT_EQ(s.vertices, before.vertices);
    }
}

// The box's faces are flat, so throwing a vertex inside a face or along an edge costs nothing and
// cutting a corner costs something: every free collapse comes first, down to the eight corners,
// and a record costs nothing exactly while the triangles still lie in the box's faces.
TEST(ClodBuilderTest, CollapsesGoInOrderOfError)
{
    const Built b = Build(Shapes::Box(4));
    auto inFaces = [&](const std::vector<std::int32_t>& list) {
        for (std::size_t t = 0; t < list.size(); t += 3) {
            bool face = false;
            for (int axis = 0; axis < 3 && !face; ++axis) {
                const float c = b.shape.vertices[static_cast<std::size_t>(list[t])][axis];
                face = std::fabs(c) == 1.0f && b.shape.vertices[static_cast<std::size_t>(list[t + 1])][axis] == c &&
                       b.shape.vertices[static_cast<std::size_t>(list[t + 2])][axis] == c;
            }
            if (!face) return false;
        }
        return true;
    };
    std::size_t free = 0;
    while (free + 1 < b.records.size() && b.errors[free + 1] == 0.0) ++free;
    EXPECT_EQ(b.records[free].vertexQuantity, 8);
    EXPECT_EQ(b.records[free].triangleQuantity, 12);
    ASSERT_GT(b.records.size(), free + 1);
    for (std::size_t k = 0; k < b.records.size(); ++k)
        EXPECT_EQ(inFaces(LevelOf(b, k)), b.errors[k] == 0.0) << "record " << k;
    for (std::size_t k = free + 1; k < b.records.size(); ++k) EXPECT_GT(b.errors[k], 0.0) << "record " << k;
}

// The flat grid's triangles face up at every level, and those of the convex shapes face out.
TEST(ClodBuilderTest, NoLevelTurnsATriangleOver)
{
    struct Case {
        const char* what;
        Shape shape;
        bool flat;
    };
    const Case cases[] = {{"grid", Shapes::Grid(5), true}, {"box", Shapes::Box(3), false}, {"sphere", Shapes::Sphere(6, 10), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Built b = Build(c.shape);
        ASSERT_GT(b.records.size(), 2u);
        for (std::size_t k = 0; k < b.records.size(); ++k) {
            const std::vector<std::int32_t> list = LevelOf(b, k);
            for (std::size_t t = 0; t < list.size(); t += 3) {
                const Vector3 p[3] = {b.shape.vertices[static_cast<std::size_t>(list[t])],
                                      b.shape.vertices[static_cast<std::size_t>(list[t + 1])],
                                      b.shape.vertices[static_cast<std::size_t>(list[t + 2])]};
                const Vector3 normal = (p[1] - p[0]).Cross(p[2] - p[0]);
                const Vector3 out = c.flat ? Vector3::UnitZ() : p[0] + p[1] + p[2];
                ASSERT_GT(normal.Dot(out), 0.0f) << "record " << k << ", triangle " << t / 3;
            }
        }
    }
}

// Every vertex array moves with the positions, and the full list is the mesh it was.
TEST(ClodBuilderTest, AttributesFollowTheirVertices)
{
    Shape s = Shapes::Sphere(6, 8);
    std::vector<Vector3> normals = s.vertices;
    std::vector<ColorRGB> colors;
    std::vector<Vector2> uv;
    for (const Vector3& v : s.vertices) {
        colors.push_back({v.x, v.y, v.z});
        uv.push_back({v.x, v.z});
    }
    auto triangles = [](const Shape& shape) {
        // Each triangle as its corners from the lowest-numbered one on, winding kept.
        std::multiset<std::vector<float>> out;
        for (std::size_t t = 0; t < shape.indices.size(); t += 3) {
            std::vector<float> corners;
            for (std::size_t i = 0; i < 3; ++i)
                for (int a = 0; a < 3; ++a) corners.push_back(shape.vertices[static_cast<std::size_t>(shape.indices[t + i])][a]);
            std::vector<float> best = corners;
            for (int r = 1; r < 3; ++r) {
                std::rotate(corners.begin(), corners.begin() + 3, corners.end());
                best = std::min(best, corners);
            }
            out.insert(best);
        }
        return out;
    };
    const auto before = triangles(s);
    ClodBuilder builder(s.TriangleQuantity(), s.VertexQuantity(), s.vertices.data(), normals.data(), colors.data(),
                        uv.data(), s.indices.data());
    ASSERT_GT(builder.GetRecordQuantity(), 1);
    EXPECT_NE(normals, Shapes::Sphere(6, 8).vertices);  // the vertices did move
    EXPECT_EQ(triangles(s), before);
    for (std::size_t i = 0; i < s.vertices.size(); ++i) {
        EXPECT_EQ(normals[i], s.vertices[i]);
        EXPECT_EQ(colors[i].b, s.vertices[i].z);
        EXPECT_EQ(uv[i].y, s.vertices[i].z);
    }
}

}  // namespace
}  // namespace Vesk
