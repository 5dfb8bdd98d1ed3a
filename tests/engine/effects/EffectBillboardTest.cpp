// Billboards: a quad per distinct vertex position, facing the camera, spun in the view plane.

#include "engine/effects/EffectBillboard.h"
#include "tests/engine/effects/EffectFixtures.h"
#include "tests/foundation/Near.h"

#include <gtest/gtest.h>

namespace Vesk {
namespace {

using Fixture::MeshAt;
using Fixture::Modelview;

// Sizes are the quad's full width and height, so corners lie at half of them from the vertex; the
// angle is in degrees. The effect has to be attached, since its positions come from the host mesh.
Pointer<EffectBillboard> On(TriMesh& mesh, float sizeX, float sizeY, float angle)
{
    Pointer<EffectBillboard> effect = new EffectBillboard;
    effect->sizeX = sizeX, effect->sizeY = sizeY, effect->angle = angle;
    mesh.AttachEffectState(effect.Get());
    return effect;
}

TEST(EffectBillboardTest, OneQuadPerDistinctPositionInFirstAppearanceOrder)
{
    // Six vertices at four places give 4 * 4 = 16 quad vertices; vertices 0, 1, 3 and 5 are the
    // first at theirs.
    Pointer<TriMesh> mesh = MeshAt({{1, 0, 0}, {2, 0, 0}, {1, 0, 0}, {3, 0, 0}, {2, 0, 0}, {4, 0, 0}});
    Pointer<EffectBillboard> effect = On(*mesh, 2, 4, 0);
    ASSERT_TRUE(effect->FillQuads(Modelview().m));
    // A reference, so it shows the vertices of the second fill too.
    const auto& v = effect->GetVertices();
    ASSERT_EQ(v.size(), 16u);
    const float xs[] = {1, 2, 3, 4};
    for (int q = 0; q < 4; ++q) {
        SCOPED_TRACE(q);
        EXPECT_EQ(v[4 * q].position, Vector3(xs[q] - 1, -2, 0));
        EXPECT_EQ(v[4 * q + 1].position, Vector3(xs[q] + 1, -2, 0));
        EXPECT_EQ(v[4 * q + 2].position, Vector3(xs[q] + 1, 2, 0));
        EXPECT_EQ(v[4 * q + 3].position, Vector3(xs[q] - 1, 2, 0));
        EXPECT_EQ(v[4 * q + 2].uv, Vector2(1, 1));
        EXPECT_EQ(v[4 * q].normal, Vector3(0, 0, 1));
    }

    // A moved vertex moves its quad; positions merged later keep their quads.
    (*mesh->GetVertices())[3] = {9, 0, 0};
    (*mesh->GetVertices())[1] = {1, 0, 0};
    // The grouping from the first fill stands. Vertex 3 owns quad 2, so v[8].x is 9 - 1 = 8;
    // vertex 1 now coincides with vertex 0 yet keeps quad 1, so v[4].x is 1 - 1 = 0.
    ASSERT_TRUE(effect->FillQuads(Modelview().m));
    ASSERT_EQ(v.size(), 16u);
    EXPECT_EQ(v[8].position, Vector3(8, -2, 0));
    EXPECT_EQ(v[4].position, Vector3(0, -2, 0));
}

TEST(EffectBillboardTest, SpinTurnsTheQuadInTheViewPlane)
{
    const struct {
        float angle;
        Vector3 corner0;
    } cases[] = {
        {0, {-1, -2, 0}},
        {360, {-1, -2, 0}},
        {90, {2, -1, 0}},  // width and height directions swap
        {-90, {-2, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        Pointer<TriMesh> mesh = MeshAt({{0, 0, 0}});
        Pointer<EffectBillboard> effect = On(*mesh, 2, 4, c.angle);
        ASSERT_TRUE(effect->FillQuads(Modelview().m));
        // At 90 degrees the corner (-1, -2) turns counterclockwise to (2, -1). Sine and cosine are
        // not exact there, hence the tolerance.
        EXPECT_TRUE(Testing::Near(effect->GetVertices()[0].position, c.corner0, 1e-5f));
    }
}

TEST(EffectBillboardTest, NothingWithoutAHostMesh)
{
    Pointer<EffectBillboard> effect = new EffectBillboard;
    EXPECT_FALSE(effect->FillQuads(Modelview().m));
    EXPECT_TRUE(effect->GetVertices().empty());
}

}  // namespace
}  // namespace Vesk
