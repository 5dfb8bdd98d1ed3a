// Billboards with trails: the sway offsets, the point list's life and the trail re-evaluated at
// past times.

#include "engine/core/Node.h"
#include "engine/effects/EffectBillboardWithTrail.h"
#include "tests/engine/effects/EffectFixtures.h"
#include "tests/foundation/Near.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Vesk {
namespace {

using Fixture::MeshAt;
using Fixture::Modelview;
using Testing::Near;
using Trail = EffectBillboardWithTrail;

TEST(EffectBillboardWithTrailTest, SwayOffsets)
{
    const float s = 2 * std::sin(0.5f), c = 2 * std::cos(0.5f);
    const struct {
        std::int32_t type;
        Vector3 offset;
    } cases[] = {{1, {s, c, 0}}, {2, {s, 0, c}}, {3, {0, s, c}}, {4, {s, 0, 0}},
                 {5, {0, s, 0}}, {6, {0, 0, s}}, {0, {0, 0, 0}}, {14, {0, 0, 0}}};
    for (const auto& k : cases) EXPECT_EQ(Trail::SwayOffset(k.type, 0.5f, 2), k.offset) << k.type;

    // The random kinds draw after reseeding with the phase's integer part: one offset per unit.
    const Vector3 r = Trail::SwayOffset(7, 0.2f, 10);
    EXPECT_EQ(Trail::SwayOffset(7, 0.9f, 10), r);
    EXPECT_NE(Trail::SwayOffset(7, 1.1f, 10), r);
    EXPECT_EQ(r, Vector3(10 * (38 * 3.0518509e-5f - 0.5f) * 2, 0, 0));  // seed 0 draws 38 first
    const Vector3 three = Trail::SwayOffset(13, 0.5f, 10);
    const Vector3 two = Trail::SwayOffset(10, 0.5f, 10);
    EXPECT_EQ(three.z, two.y);  // r1 lands on the last axis it fills, then r2, r3
    EXPECT_EQ(three.y, two.x);
}

TEST(EffectBillboardWithTrailTest, PointListIsBuiltForEachModeChangeOnly)
{
    Pointer<TriMesh> mesh = MeshAt({{1, 0, 0}, {2, 0, 0}, {1, 0, 0}});
    Pointer<Trail> effect = new Trail;
    effect->offsetType = 4, effect->amplitude = 0;
    mesh->AttachEffectState(effect.Get());
    ASSERT_TRUE(effect->FillQuads(Modelview().m));
    ASSERT_TRUE(effect->FillQuads(Modelview().m));
    EXPECT_EQ(effect->GetPointListBuilds(), 1);
    ASSERT_EQ(effect->GetVertices().size(), 4u);  // one quad at the origin
    EXPECT_EQ(effect->GetVertices()[0].position, Vector3(-2.5f, -2.5f, 0));
    effect->mode = Trail::MODE_VERTICES;
    ASSERT_TRUE(effect->FillQuads(Modelview().m));
    ASSERT_TRUE(effect->FillQuads(Modelview().m));
    EXPECT_EQ(effect->GetPointListBuilds(), 2);
    EXPECT_EQ(effect->GetVertices().size(), 8u);
    EXPECT_EQ(effect->mode, Trail::MODE_VERTICES);  // what is saved is the mode, not the built one
}

// A host that moves along x with the time, under a parent that stays.
struct MovingHost : ::testing::Test {
    MovingHost()
    {
        parent->AttachChild(host.Get());
        host->AttachController(move);
        host->AttachEffectState(effect.Get());
        parent->UpdateTransformAndBound(2.0f, true);
    }
    class Mover : public Controller {
    public:
        inline static constinit const TypeRecord TYPE{"Mover", &Controller::TYPE};
        const TypeRecord& GetType() const override { return TYPE; }
        bool Update(float time) override
        {
            times.push_back(time);
            As<Spatial>(GetObject())->LocalTranslate() = {time, 0, 0};
            return true;
        }
        std::vector<float> times;
    };
    Pointer<Node> parent = new Node;
    Pointer<TriMesh> host = MeshAt({{0, 0, 0}});
    Mover* move = new Mover;
    Pointer<Trail> effect = new Trail;
};

TEST_F(MovingHost, TrailSamplesPastTimesWithFadingAlpha)
{
    ASSERT_EQ(effect->GetTime(), 2.0f);
    ASSERT_TRUE(effect->FillQuads(Modelview().m));
    move->times.clear();
    const std::vector<Trail::TrailLine> lines = effect->BuildTrail();
    ASSERT_EQ(lines.size(), 5u);
    ASSERT_EQ(move->times.size(), 5u);
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(move->times[static_cast<std::size_t>(k)], 2.0f - 0.2f * (k + 1), 1e-5f);
        EXPECT_NEAR(lines[static_cast<std::size_t>(k)].alpha, 1.0f - 0.2f * k, 1e-6f);
        // Each line runs from where the host was one step later to where it was then.
        EXPECT_TRUE(Near(lines[static_cast<std::size_t>(k)].from, {2.0f - 0.2f * k, 0, 0}, 1e-5f));
        EXPECT_TRUE(Near(lines[static_cast<std::size_t>(k)].to, {2.0f - 0.2f * (k + 1), 0, 0}, 1e-5f));
    }
    // The effect ignored the past times it was updated at; the host stays at the oldest.
    EXPECT_EQ(effect->GetTime(), 2.0f);
    EXPECT_NEAR(host->LocalTranslate().x, 1.0f, 1e-5f);
}

TEST_F(MovingHost, StillHostAndConstantOffsetDrawZeroLengthLines)
{
    host->RemoveController(move);
    effect->segments = 3;
    ASSERT_TRUE(effect->FillQuads(Modelview().m));
    for (const Trail::TrailLine& line : effect->BuildTrail()) EXPECT_EQ(line.from, line.to);
    effect->segments = 0;
    EXPECT_TRUE(effect->BuildTrail().empty());
}

}  // namespace
}  // namespace Vesk
