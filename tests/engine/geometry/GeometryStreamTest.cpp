// Geometry and TriMesh in the scene stream: the bytes after the Spatial record, the disk-use
// figure, and containers shared between meshes staying shared.

#include "engine/geometry/TriMesh.h"
#include "tests/engine/core/ByteWriter.h"
#include "tests/engine/core/StreamChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace Vesk {
namespace {

using Fixture::Bytes;
using Fixture::BytesAfterObjectRecord;
using Fixture::LoadBytes;
using Fixture::SaveBytes;
using Fixture::SaveRootsCheckingSizes;

// Entry 0 is left at its initial zero, so the corners are the origin, (1, 0, 0) and (0, 1, 0).
SmartVector3fDataContainer* Triangle()
{
    auto* v = new SmartVector3fDataContainer(3);
    (*v)[1] = {1, 0, 0};
    (*v)[2] = {0, 1, 0};
    return v;
}

SmartIntDataContainer* Indices(std::vector<std::int32_t> values)
{
    auto* c = new SmartIntDataContainer(static_cast<std::int32_t>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i) (*c)[static_cast<std::int32_t>(i)] = values[i];
    return c;
}

// The expected bytes are the vertex quantity, the bound's centre and radius, eight container ids,
// the triangle quantity and the index container's id. A null container is written as id 0 and uses
// up no number, so in the last case the texture set gets 3 and the indices 4. That case's bound is
// centred at (0.5, 0.5, 0), with each corner sqrt(0.5) away.
TEST(GeometryStreamTest, RecordsAfterTheSpatialPart)
{
    const struct {
        const char* name;
        std::function<TriMesh*()> make;
        Bytes expected;
    } cases[] = {
        // Ids follow registration: the mesh is 1, then its containers in stream order.
        {"default mesh: eight empty containers and an empty index container", [] { return new TriMesh; },
         Bytes().I32(0).F32(0).F32(0).F32(0).F32(0).I32(2).I32(3).I32(4).I32(5).I32(6).I32(7).I32(8).I32(9)
             .I32(0).I32(10)},
        {"reallocated to nothing: every container null",
         [] {
             auto* m = new TriMesh;
             m->Reallocate(0, 0);
             return m;
         },
         Bytes().I32(0).F32(0).F32(0).F32(0).F32(0).I32(0).I32(0).I32(0).I32(0).I32(0).I32(0).I32(0).I32(0)
             .I32(0).I32(0)},
        {"one triangle with positions and texture set 0",
         [] {
             return new TriMesh(3, Triangle(), nullptr, nullptr, new SmartVector2fDataContainer(3), 1,
                                Indices({0, 1, 2}));
         },
         Bytes().I32(3).F32(0.5f).F32(0.5f).F32(0).F32(std::sqrt(0.5f)).I32(2).I32(0).I32(0).I32(3).I32(0).I32(0)
             .I32(0).I32(0).I32(1).I32(4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Pointer<TriMesh> mesh = c.make();
        EXPECT_EQ(BytesAfterObjectRecord(*mesh, mesh->Spatial::GetDiskUsed()), c.expected.data);
        // Fifteen fields of four bytes each: one quantity, four floats, eight ids, one more
        // quantity and the index id.
        EXPECT_EQ(mesh->GetDiskUsed(), mesh->Spatial::GetDiskUsed() + 60);

        const std::vector<std::uint8_t> saved = SaveRootsCheckingSizes({mesh});
        Stream loaded;
        ASSERT_TRUE(LoadBytes(loaded, saved));
        EXPECT_EQ(SaveBytes(loaded), saved);
        auto* back = As<TriMesh>(loaded.GetObjectAt(0));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->GetVertexQuantity(), mesh->GetVertexQuantity());
        EXPECT_EQ(back->GetTriangleQuantity(), mesh->GetTriangleQuantity());
        EXPECT_EQ(back->ModelBound(), mesh->ModelBound());
        // An empty container and a null one must stay distinct through a round trip, so nullness
        // is compared here and not size.
        EXPECT_EQ(back->GetNormalContainer() != nullptr, mesh->GetNormalContainer() != nullptr);
        EXPECT_EQ(back->GetIndices() != nullptr, mesh->GetIndices() != nullptr);
    }
}

TEST(GeometryStreamTest, SharedContainersStayShared)
{
    Pointer<SmartVector3fDataContainer> vertices = Triangle();
    Pointer<SmartIntDataContainer> indices = Indices({0, 1, 2});
    Pointer<TriMesh> a = new TriMesh(3, vertices.Get(), nullptr, nullptr, nullptr, 1, indices.Get());
    // The copy refers to the same containers as the original. If the stream wrote them once per
    // mesh, the loaded meshes would end up with separate ones and the pointer comparisons below
    // would fail.
    Pointer<Object> b = a->Copy();
    Stream loaded;
    ASSERT_TRUE(LoadBytes(loaded, SaveRootsCheckingSizes({a, b})));
    auto* first = As<TriMesh>(loaded.GetObjectAt(0));
    auto* second = As<TriMesh>(loaded.GetObjectAt(1));
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->GetVertices(), second->GetVertices());
    EXPECT_EQ(first->GetIndices(), second->GetIndices());
    // Two null pointers would also compare equal, so the vertices must be shown to exist.
    ASSERT_NE(first->GetVertices(), nullptr);
    EXPECT_EQ((*first->GetVertices())[2], Vector3(0, 1, 0));
}

// A container id that names an object of another kind, or none, links as null.
TEST(GeometryStreamTest, AContainerIdOfTheWrongKindLinksAsNull)
{
    // By registration order the mesh is id 1, the vertices 2 and the indices 3.
    Pointer<TriMesh> mesh = new TriMesh(3, Triangle(), nullptr, nullptr, nullptr, 1, Indices({0, 1, 2}));
    std::vector<std::uint8_t> bytes = SaveRootsCheckingSizes({mesh});
    // The vertex id follows the quantity and the bound, 20 bytes into the Geometry part; point it
    // at the index container (id 3) instead.
    const std::size_t at = 13 + static_cast<std::size_t>(mesh->Spatial::GetDiskUsed()) + 20;
    // Checks the computed offset before anything is overwritten. Ids are stored low byte first, so
    // changing this one byte turns id 2 into id 3.
    ASSERT_EQ(bytes[at], 2);
    bytes[at] = 3;
    Stream loaded;
    // An id of the wrong kind does not fail the load. It shows only in the link, which stays null.
    ASSERT_TRUE(LoadBytes(loaded, bytes));
    auto* back = As<TriMesh>(loaded.GetObjectAt(0));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetVertices(), nullptr);
    Vector3 p0, p1, p2;
    // Without vertices there are no corners to return, so the lookup must report failure even
    // though the indices are present.
    EXPECT_FALSE(back->GetTriangle(0, p0, p1, p2));
}

}  // namespace
}  // namespace Vesk
