// Spikes: three crossed quads per distinct vertex, set by the vertex normal.

#include "engine/effects/EffectSpikes.h"
#include "tests/engine/effects/EffectFixtures.h"
#include "tests/foundation/Near.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Vesk {
namespace {

using Fixture::MeshAt;
using Testing::Near;

Pointer<EffectSpikes> On(TriMesh& mesh)
{
    Pointer<EffectSpikes> effect = new EffectSpikes;
    mesh.AttachEffectState(effect.Get());
    return effect;
}

// A unit cube with four vertices of its own per face and the face normals.
Pointer<TriMesh> Cube()
{
    std::vector<Vector3> positions, normals;
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-0.5f, 0.5f})
            for (int k = 0; k < 4; ++k) {
                Vector3 p, n;
                p[axis] = side, n[axis] = side * 2;
                p[(axis + 1) % 3] = (k & 1) ? 0.5f : -0.5f;
                p[(axis + 2) % 3] = (k & 2) ? 0.5f : -0.5f;
                positions.push_back(p), normals.push_back(n);
            }
    return MeshAt(positions, normals);
}

TEST(EffectSpikesTest, CubeCornersGiveEightSpikesAveragedWhenSmooth)
{
    Pointer<TriMesh> cube = Cube();
    Pointer<EffectSpikes> effect = On(*cube);
    ASSERT_TRUE(effect->FillSpikes());
    EXPECT_EQ(effect->GetSpikeCount(), 8);
    ASSERT_EQ(effect->GetVertices().size(), 96u);
    // Quad A of the first spike lies across the first vertex's own normal, (-1, 0, 0).
    EXPECT_EQ(effect->GetVertices()[0].normal, Vector3(-1, 0, 0));
    effect->smoothNormals = 1;
    ASSERT_TRUE(effect->FillSpikes());
    const float k = 1.0f / std::sqrt(3.0f);
    EXPECT_TRUE(Near(effect->GetVertices()[0].normal, Vector3(-k, -k, -k)));
}

TEST(EffectSpikesTest, TangentFrameAndCornersOfTheThreeQuads)
{
    Pointer<TriMesh> mesh = MeshAt({{1, 2, 3}}, {{0, 0, 1}});
    Pointer<EffectSpikes> effect = On(*mesh);
    ASSERT_TRUE(effect->FillSpikes());
    const auto& v = effect->GetVertices();
    const Vector3 p(1, 2, 3);
    // t = (1, 0, 0), s = (0, -1, 0).
    const Vector3 cornersA[] = {{-2.5f, 2.5f, 0}, {2.5f, 2.5f, 0}, {2.5f, -2.5f, 0}, {-2.5f, -2.5f, 0}};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(v[i].position, p + cornersA[i]) << i;
    EXPECT_EQ(v[4].normal, Vector3(1, 0, 0));   // B faces along t
    EXPECT_EQ(v[4].position, p + Vector3(0, 2.5f, -2.5f));
    EXPECT_EQ(v[8].normal, Vector3(0, -1, 0));  // C faces along s
    EXPECT_EQ(v[8].position, p + Vector3(-2.5f, 0, -2.5f));
    const Vector2 uv[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(v[i].uv, uv[i % 4]) << i;

    effect->angle = 90;
    effect->quads[0].flipX = 1;
    ASSERT_TRUE(effect->FillSpikes());
    EXPECT_TRUE(Near(v[4].normal, Vector3(0, 1, 0)));  // t turned about n
    const Vector2 flipped[] = {{1, 0}, {0, 0}, {0, 1}, {1, 1}};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(v[i].uv, i < 4 ? flipped[i] : uv[i % 4]) << i;
}

TEST(EffectSpikesTest, DegenerateNormalsAndHosts)
{
    // A zero normal: t = (1, 0, 0), s = 0, so A and C collapse to lines.
    Pointer<TriMesh> flat = MeshAt({{0, 0, 0}}, {{0, 0, 0}});
    Pointer<EffectSpikes> zero = On(*flat);
    ASSERT_TRUE(zero->FillSpikes());
    EXPECT_EQ(zero->GetVertices()[0].position, Vector3(-2.5f, 0, 0));
    EXPECT_EQ(zero->GetVertices()[3].position, Vector3(-2.5f, 0, 0));

    // Fewer normals than vertices, or no mesh: nothing is found or drawn.
    Pointer<TriMesh> short_ = MeshAt({{0, 0, 0}, {1, 0, 0}}, {{0, 0, 1}});
    Pointer<EffectSpikes> unfit = On(*short_);
    EXPECT_FALSE(unfit->FillSpikes());
    EXPECT_TRUE(unfit->GetVertices().empty());
    EXPECT_TRUE(unfit->Draw());
    Pointer<EffectSpikes> detached = new EffectSpikes;
    EXPECT_FALSE(detached->FillSpikes());
}

}  // namespace
}  // namespace Vesk
