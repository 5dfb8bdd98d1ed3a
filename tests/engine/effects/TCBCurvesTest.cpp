// The random Kochanek-Bartels curve bundle, the field drawn from it and the morph through it.

#include "engine/effects/EffectTCBCurveField.h"
#include "engine/effects/EffectTCBCurveMorph.h"
#include "foundation/Random.h"
#include "tests/engine/effects/EffectFixtures.h"
#include "tests/foundation/Near.h"

#include <gtest/gtest.h>

namespace Vesk {
namespace {

using Fixture::MeshAt;
using Testing::Near;

// The keys are unevenly spaced in time (0, 1, 2, 4), so the last segment is twice as long as the
// others. Position lookup has to scale time by each segment's own length to land on every key.
// Four keys make three segments.
TEST(TCBCurveTest, PassesThroughItsKeysAndHoldsItsEnds)
{
    std::vector<TCBCurve::Key> keys = {{0, {0, 0, 0}}, {1, {1, 2, 0}}, {2, {3, 0, 1}}, {4, {0, 0, 5}}};
    keys[1].tension = 0.5f, keys[2].continuity = -0.3f, keys[2].bias = 0.4f;
    const TCBCurve curve(keys);
    EXPECT_EQ(curve.GetSegmentCount(), 3);
    for (const auto& k : keys) EXPECT_TRUE(Near(curve.GetPosition(k.time), k.point, 1e-5f)) << k.time;
    // A time before the first key must give that key's point bit for bit. Past the last key a
    // tolerance is allowed.
    EXPECT_EQ(curve.GetPosition(-1), keys.front().point);
    EXPECT_TRUE(Near(curve.GetPosition(9), keys.back().point, 1e-5f));
    // Two keys with default parameters: the end tangents are the chord, a straight line.
    const TCBCurve line({{0, {0, 0, 0}}, {1, {2, 4, 6}}});
    // With the chord as tangent at both ends, the cubic reduces to linear interpolation: a quarter
    // of (2, 4, 6) is (0.5, 1, 1.5).
    EXPECT_TRUE(Near(line.GetPosition(0.25f), {0.5f, 1, 1.5f}, 1e-5f));
}

// Sets the parameters and attaches the host before the single Update, because that is where curves
// are built and where modes 2 and 3 need the host's vertices. The fixed seed 7 lets a test replay
// the same draws with SeedRandom(7). The caller must keep the host alive.
Pointer<EffectTCBCurveField> Field(TriMesh* host, std::int32_t mode)
{
    Pointer<EffectTCBCurveField> effect = new EffectTCBCurveField;
    effect->Curves().params.mode = mode;
    effect->Curves().params.seed = 7;
    if (host) host->AttachEffectState(effect.Get());
    effect->Update();
    return effect;
}

TEST(TCBCurveFieldTest, SameSeedSameCurves)
{
    // Two builds in a row must agree exactly, which holds only if each build restarts the random
    // sequence. If b carried on where a stopped, its keys would differ.
    Pointer<EffectTCBCurveField> a = Field(nullptr, 0), b = Field(nullptr, 0);
    ASSERT_EQ(a->Curves().GetSamples().size(), 10u);
    ASSERT_EQ(a->Curves().GetSamples()[0].size(), 50u);
    EXPECT_EQ(a->Curves().GetSamples(), b->Curves().GetSamples());
    // Box mode: keys at times i / 8, points drawn z, y, x, each in [-50, 50].
    SeedRandom(7);
    // Declarators are evaluated left to right, so z takes the first draw, y the second and x the
    // third. Three Random() calls as arguments of one Vector3 constructor would have no fixed
    // order. The factor is about 1/32767, so a draw of 0 gives -50 and a draw of 32767 gives 50.
    const float z = Random() * 3.0518509e-05f * 100 - 50, y = Random() * 3.0518509e-05f * 100 - 50;
    const float x = Random() * 3.0518509e-05f * 100 - 50;
    const TCBCurve::Key& first = a->Curves().GetCurves()[0].GetKeys()[0];
    EXPECT_EQ(first.point, Vector3(x, y, z));
    EXPECT_FLOAT_EQ(a->Curves().GetCurves()[0].GetKeys()[8].time, 1.0f);
}

TEST(TCBCurveFieldTest, FanModeStartsEveryCurveAtTheOrigin)
{
    Pointer<EffectTCBCurveField> fan = Field(nullptr, 1);
    for (const auto& samples : fan->Curves().GetSamples()) EXPECT_EQ(samples.front(), Vector3::Zero());
}

TEST(TCBCurveFieldTest, HostVertexModes)
{
    // Four distinct positions, one of them twice (a seam counts once).
    Pointer<TriMesh> host = MeshAt({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 0, 0}, {0, 10, 0}, {10, 10, 0}});
    // The host's distinct positions in order of first appearance: vertices 3 and 5 repeat vertices
    // 0 and 2, so vertex 4 becomes entry 3.
    const Vector3 entry[] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    Pointer<EffectTCBCurveField> chain = Field(host.Get(), 3);
    const auto& curves = chain->Curves().GetCurves();
    ASSERT_EQ(curves.size(), 10u);
    // Six curves go past one lap of the four entries: curve 3 runs from entry 3 back to entry 0,
    // and curve 4 starts again at entry 0.
    for (std::size_t c = 0; c < 6; ++c) {
        EXPECT_EQ(curves[c].GetKeys().front().point, entry[c % 4]) << c;
        EXPECT_EQ(curves[c].GetKeys().back().point, entry[(c + 1) % 4]) << c;
    }
    // Mode 2: every curve from entry (10 mod 4) to the next.
    Pointer<TriMesh> host2 = MeshAt({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
    Pointer<EffectTCBCurveField> shared = Field(host2.Get(), 2);
    for (const TCBCurve& curve : shared->Curves().GetCurves()) {
        EXPECT_EQ(curve.GetKeys().front().point, entry[2]);
        EXPECT_EQ(curve.GetKeys().back().point, entry[3]);
    }
    // No draws are made for the host's end keys: key 1 takes the sequence's first three.
    SeedRandom(7);
    // Only z is compared, since it is the first value drawn. Had the start key used up three
    // draws, this would be the fourth.
    const float z = Random() * 3.0518509e-05f * 100 - 50;
    EXPECT_EQ(shared->Curves().GetCurves()[0].GetKeys()[1].point.z, z);

    // One vertex: curves start and end there. None, or no mesh: no curves.
    Pointer<TriMesh> one = MeshAt({{1, 2, 3}});
    Pointer<EffectTCBCurveField> loop = Field(one.Get(), 3);
    // With one entry the next entry wraps to the same one, so the last sample returns to the
    // start. It is computed from the curve, hence the tolerance.
    EXPECT_TRUE(Near(loop->Curves().GetSamples()[0].back(), {1, 2, 3}, 1e-4f));
    EXPECT_TRUE(Field(nullptr, 3)->Curves().GetCurves().empty());
}

TEST(TCBCurveFieldTest, OnlyBuildParametersRebuildAndTheRangeResamples)
{
    Pointer<EffectTCBCurveField> field = Field(nullptr, 0);
    TCBCurveBundle& bundle = field->Curves();
    // A copy, so that the shape from the first build can still be compared after later updates.
    const TCBCurve curve = bundle.GetCurves()[3];
    EXPECT_EQ(bundle.GetBuildCount(), 1);
    bundle.params.end = 0.5f;  // the drawn curves grow along the same shape
    bundle.params.lineWidth = 3;
    field->Update();
    EXPECT_EQ(bundle.GetBuildCount(), 1);
    // Field() already ran one update, which built and sampled once. Changing the end of the range
    // adds a second sampling run but no build.
    EXPECT_EQ(bundle.GetSampleRunCount(), 2);
    // The last sample lies exactly at the range's end, on the curve from before the change.
    EXPECT_EQ(bundle.GetSamples()[3].back(), curve.GetPosition(0.5f));
    field->Update();
    EXPECT_EQ(bundle.GetSampleRunCount(), 2);
    // Tension alters the tangents and so the curve itself, which resampling alone could not show.
    bundle.params.tension = 0.5f;
    field->Update();
    EXPECT_EQ(bundle.GetBuildCount(), 2);
}

// In the table, built is the number of curves and sampled the number of points on each. A bad
// sample count still leaves the curves built, while too few keys, too many points in total (2^20 *
// 50 = 52,428,800) or an unknown mode leave none.
TEST(TCBCurveFieldTest, CountsThatBuildNothingOrSampleOnce)
{
    const struct {
        const char* name;
        std::int32_t curves, keys, samples;
        std::size_t built, sampled;
    } cases[] = {
        {"no curves", 0, 8, 50, 0, 0},
        {"two keys are too few", 4, 2, 50, 0, 0},
        {"a single sample lies at the start", 4, 8, 1, 4, 1},
        {"a negative sample count samples nothing", 4, 8, -5, 4, 0},
        {"more points than can be held", 1 << 20, 8, 50, 0, 0},
        {"an unknown mode", 4, 8, 50, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Pointer<EffectTCBCurveField> field = new EffectTCBCurveField;
        auto& p = field->Curves().params;
        p.curveCount = c.curves, p.keyCount = c.keys, p.sampleCount = c.samples;
        // The table has no mode column, so this case is picked by name. Its counts are valid,
        // which leaves the mode as the only cause of an empty result.
        if (std::string(c.name) == "an unknown mode") p.mode = 4;
        field->Update();
        ASSERT_EQ(field->Curves().GetCurves().size(), c.built);
        // Without curves there is no samples[0] to index.
        if (c.built) {
            EXPECT_EQ(field->Curves().GetSamples()[0].size(), c.sampled);
        }
        if (c.sampled == 1) {
            EXPECT_EQ(field->Curves().GetSamples()[0][0], field->Curves().GetCurves()[0].GetPosition(0));
        }
        EXPECT_TRUE(field->Draw());
    }
}

TEST(TCBCurveMorphTest, BlendsNeighbouringCurvesAndWrapsBothWays)
{
    Pointer<EffectTCBCurveMorph> morph = new EffectTCBCurveMorph;
    // A reference into the morph's bundle, so it shows whatever the latest BuildStrip left there.
    // The blend lambda reads through it and must run after the strip has been built.
    const auto& samples = morph->Curves().GetSamples();
    auto blend = [&samples](std::size_t i, std::size_t j, float f) {
        std::vector<Vector3> out;
        // The strips are compared with ==, so the weights are applied in exactly this form. The
        // algebraically equal a + (b - a) * f could round differently.
        for (std::size_t k = 0; k < samples[i].size(); ++k) out.push_back(samples[i][k] * (1 - f) + samples[j][k] * f);
        return out;
    };
    // The position's floor, modulo the ten curves, picks i, the next curve is j, and the fraction
    // is f: 9.5 blends curve 9 with curve 0, and 10.25 has gone round to curve 0. For -0.5 the
    // neighbour is counted from the reduced index 5, giving 6. Adding one to 2^32 - 1 first would
    // wrap to 0.
    const struct {
        float position;
        std::size_t i, j;
        float f;
    } cases[] = {
        {0, 0, 1, 0}, {0.5f, 0, 1, 0.5f}, {9.5f, 9, 0, 0.5f}, {10.25f, 0, 1, 0.25f},
        {-0.5f, 5, 6, 0.5f},  // floor -1 taken as 2^32 - 1, which is 5 mod 10
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        morph->morphPosition = c.position;
        const std::vector<Vector3> strip = morph->BuildStrip();
        ASSERT_EQ(samples.size(), 10u);
        EXPECT_EQ(strip, blend(c.i, c.j, c.f));
    }
    EXPECT_EQ(morph->Curves().GetBuildCount(), 1);  // the position alone changes nothing built
    EXPECT_EQ(morph->Curves().GetSampleRunCount(), 1);
    morph->morphPosition = 0;
    EXPECT_EQ(morph->BuildStrip(), samples[0]);

    // With one curve both neighbours are curve 0 at any position, so the blend is s * (1 - f) + s
    // * f. That can differ from s by rounding, hence the tolerance.
    morph->Curves().params.curveCount = 1;
    for (float position : {0.0f, 0.7f, 3.2f, -4.5f}) {
        morph->morphPosition = position;
        const std::vector<Vector3> strip = morph->BuildStrip();
        ASSERT_EQ(strip.size(), samples[0].size());
        for (std::size_t k = 0; k < strip.size(); ++k) EXPECT_TRUE(Near(strip[k], samples[0][k], 1e-4f)) << position;
    }
    morph->Curves().params.curveCount = 0;  // nothing to blend
    EXPECT_TRUE(morph->BuildStrip().empty());
    EXPECT_TRUE(morph->Draw());
}

}  // namespace
}  // namespace Vesk
