// Particles: camera-facing quads rebuilt in place, and the stream record.

#include "engine/core/Camera.h"
#include "engine/core/Stream.h"
#include "engine/geometry/Particles.h"
#include "engine/render/Renderer.h"
#include "tests/engine/core/FrameChecks.h"
#include "tests/engine/core/StreamChecks.h"

#include <gtest/gtest.h>

namespace Vesk {
namespace {

using Fixture::ExpectNear;

// Centres stand 10 apart along x, and each particle has size 1, so a corner's expected position
// can be worked out by hand.
Pointer<Particles> MakeParticles(std::int32_t n, bool withNormals, bool bump = false)
{
    auto* centres = new SmartVector3fDataContainer(n);
    // Without normals the container is empty, not null.
    auto* normals = new SmartVector3fDataContainer(withNormals ? n : 0);
    for (std::int32_t i = 0; i < n; ++i) {
        (*centres)[i] = {10.0f * i, 0, 0};
        if (withNormals) (*normals)[i] = {0, 0, 1};
    }
    return new Particles(n, centres, normals, nullptr, std::vector<float>(static_cast<std::size_t>(n), 1.0f), true,
                         false, false, false, bump);
}

// Vertices come four to a particle, so corner k of particle i is at 4 * i + k.
Vector3 Corner(const Particles& p, std::int32_t i) { return (*p.GetQuadMesh()->GetVertices())[i]; }

TEST(ParticlesTest, QuadsFaceTheViewerAtTheirSize)
{
    Pointer<Particles> p = MakeParticles(2, true);
    // The adjustment multiplies each particle's own size: 1 * 2 puts the corners 2 away from the
    // centre along both axes.
    p->SizeAdjust() = 2.0f;
    p->UpdateQuads({1, 0, 0}, {0, 1, 0});
    // Relative to the two axes given, the corners run (-, -), (-, +), (+, +), (+, -).
    const Vector3 want[4] = {{-2, -2, 0}, {-2, 2, 0}, {2, 2, 0}, {2, -2, 0}};
    for (int k = 0; k < 4; ++k) ExpectNear(Corner(*p, k), want[k]);
    // First corner of the second particle: its centre is at x = 10, and 10 - 2 = 8.
    ExpectNear(Corner(*p, 4), {8, -2, 0});

    // Only the active particles move; turned to a viewer looking along x, the quads lie in yz.
    p->SetActiveQuantity(1);
    p->UpdateQuads({0, 0, 1}, {0, 1, 0});
    ExpectNear(Corner(*p, 0), {0, -2, -2});
    // The second particle is inactive now and keeps the corner from the earlier update.
    ExpectNear(Corner(*p, 4), {8, -2, 0});

    // A draw takes the corners from the renderer's camera.
    Pointer<Camera> camera = new Camera;
    // The arguments are location, left, up and direction. Left serves as the first quad axis, so
    // corner 0 is -2 * left - 2 * up = (2, -2, 0).
    camera->SetFrame({0, 0, 5}, {-1, 0, 0}, {0, 1, 0}, {0, 0, -1});
    Pointer<Renderer> renderer = new Renderer(8, 8);
    renderer->SetCamera(camera.Get());
    p->Draw(*renderer);
    ExpectNear(Corner(*p, 0), {2, -2, 0});
}

TEST(ParticlesTest, TheQuadMeshTakesWhatTheParticlesHave)
{
    Pointer<Particles> plain = MakeParticles(3, false);
    TriMesh& quads = *plain->GetQuadMesh();
    // Three particles make 3 * 4 vertices and 3 * 2 triangles.
    EXPECT_EQ(quads.GetVertexQuantity(), 12);
    EXPECT_EQ(quads.GetTriangleQuantity(), 6);
    EXPECT_TRUE(quads.GetNormalContainer()->IsEmpty());
    EXPECT_EQ(quads.GetTextures(0)->GetQuantity(), 12);
    // Vertex 6 is corner 2 of the second particle, the (+, +) corner.
    EXPECT_EQ((*quads.GetTextures(0))[6], Vector2(1, 1));
    EXPECT_TRUE(quads.GetTextures(1)->IsEmpty());
    // The second quad repeats the pattern 0, 1, 2, 0, 2, 3 with 4 added, and its indices start at
    // entry 6.
    const std::int32_t second[6] = {4, 5, 6, 4, 6, 7};
    for (int k = 0; k < 6; ++k) EXPECT_EQ((*quads.GetIndices())[6 + k], second[k]);

    Pointer<Particles> bumped = MakeParticles(3, true, true);
    EXPECT_EQ(bumped->GetQuadMesh()->GetBumpTextures()->GetQuantity(), 12);
    EXPECT_EQ(bumped->GetQuadMesh()->GetColorContainer()->GetQuantity(), 12);  // for the light vectors
    // Vertex 11 is the last corner of the last particle, so the particle's normal has reached all
    // the way to the end of the mesh.
    EXPECT_EQ((*bumped->GetQuadMesh()->GetNormalContainer())[11], Vector3(0, 0, 1));
}

TEST(ParticlesTest, ALoadedSystemRebuildsItsQuadsFromItsContainers)
{
    Pointer<Particles> p = MakeParticles(2, true);
    // Unequal sizes show that each one is stored separately.
    p->Sizes()[1] = 3.5f;
    p->SetActiveQuantity(1);
    const std::vector<std::uint8_t> bytes = Fixture::SaveRootsCheckingSizes({p});
    Stream loaded;
    ASSERT_TRUE(Fixture::LoadBytes(loaded, bytes));
    EXPECT_EQ(Fixture::SaveBytes(loaded), bytes);
    auto* back = As<Particles>(loaded.GetObjectAt(0));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Sizes(), (std::vector<float>{1.0f, 3.5f}));
    EXPECT_EQ(back->GetActiveQuantity(), 1);
    // Two particles give 8 corner normals although only one is active: the quad mesh is sized by
    // the full count.
    EXPECT_EQ(back->GetQuadMesh()->GetNormalContainer()->GetQuantity(), 8);
}

}  // namespace
}  // namespace Vesk
