// Flare streams: the pattern replayed from the seed, the wrap along the thread, the per-flare
// controllers and the guards on length, thread and flare counts.

#include "engine/effects/EffectStream.h"
#include "engine/render/ValueStates.h"
#include "foundation/Random.h"
#include "tests/engine/effects/EffectFixtures.h"
#include "tests/foundation/Near.h"

#include <gtest/gtest.h>

namespace Vesk {
namespace {

using Fixture::Modelview;
using Testing::Near;

// One thread of one flare from seed 1, whose draws are 41, 18467 and 6334.
struct OneFlare : ::testing::Test {
    // Members are initialised before this body runs, so the host and the effect exist here
    // although they are declared further down.
    OneFlare()
    {
        host->AttachEffectState(effect.Get());
        effect->SetSeed(1);
        effect->threads = 1;
        effect->flares = 1;
    }
    // Builds with the current settings. If the build fails or is empty, the expectations report it
    // and a default flare is returned, so the caller never reads from an empty vector.
    EffectStream::Flare Build()
    {
        std::vector<EffectStream::Flare> flares;
        EXPECT_TRUE(effect->BuildFlares(Modelview().m, flares));
        EXPECT_EQ(flares.size(), 1u);
        return flares.empty() ? EffectStream::Flare{} : flares[0];
    }
    Pointer<TriMesh> host = new TriMesh;
    Pointer<EffectStream> effect = new EffectStream;
};

TEST(EffectStreamTest, SeedsFollowConstructionOrder)
{
    // Each new stream takes its seed from the shared generator, so seeding it here keeps streams
    // made by other tests from shifting the two values.
    SeedRandom(1);
    Pointer<EffectStream> first = new EffectStream, second = new EffectStream;
    EXPECT_EQ(first->GetSeed(), 41);
    EXPECT_EQ(second->GetSeed(), 18467);
}

TEST_F(OneFlare, FlareAtTimeZero)
{
    // jitter x = 41/32767 * 20 - 10, jitter y = 18467/32767 * 20 - 10, u = 6334/32767 * 100;
    // sway x = sin(u) + jx, sway y = cos(0) + jy, dist = (1933 mod 10000) / 100; thread 0 starts
    // at (-4, 0, -3) radius/100.
    const EffectStream::Flare f = Build();
    // The sway uses the full u of 19.33042, while the distance along z is cut to whole hundredths:
    // 1933 / 100 = 19.33.
    const Vector3 centre(-0.4f - 9.97497f + std::sin(19.33042f), 1.0f + 1.27171f, -0.3f + 19.33f);
    // Corners 0 and 2 are opposite each other, so together they fix both the centre and the half
    // size of 2.5.
    EXPECT_TRUE(Near(f.corners[0], centre + Vector3(-2.5f, -2.5f, 0), 1e-3f));
    EXPECT_TRUE(Near(f.corners[2], centre + Vector3(2.5f, 2.5f, 0), 1e-3f));
    EXPECT_EQ(f.normal, Vector3(0, 0, 1));
    EXPECT_EQ(f.rgba[3], 1.0f);
}

TEST_F(OneFlare, FrozenWithoutTimeScaleAndReplayedEveryFrame)
{
    effect->timeScale = 0;
    effect->UpdateTime(0.0f);
    const EffectStream::Flare a = Build();
    effect->UpdateTime(7.5f);
    Random();  // whatever ran in between does not move the pattern
    const EffectStream::Flare b = Build();
    EXPECT_EQ(a.corners[0], b.corners[0]);
    // The time of 7.5 is still set, so restoring the scale is enough to move the flare.
    effect->timeScale = 1;
    EXPECT_NE(Build().corners[0], a.corners[0]);
}

TEST_F(OneFlare, ControllersFollowTheAgeAndANegativeRemainderIsAgeZero)
{
    auto* alpha = new Fixture::RampController(EffectStream::PARAM_ALPHA, 0.0f, 2.0f);
    effect->AttachController(alpha);
    Build();  // dist 19.33 of 100
    ASSERT_EQ(alpha->times.size(), 1u);
    // The ramp runs from 0 to 2, so an age of 0.1933 of the way falls at 0.3866.
    EXPECT_NEAR(alpha->times[0], 2 * 0.1933f, 1e-4f);

    effect->timeShift = -10.0f;  // (u - 10 x speed) x 100 = -18066.96: remainder -8066
    const EffectStream::Flare f = Build();
    EXPECT_EQ(alpha->times.back(), 0.0f);
    EXPECT_EQ(f.rgba[3], 0.0f);
    // A remainder takes the sign of the dividend in C++: -18066 % 10000 is -8066. The position
    // keeps that -80.66, while the age given to the controller stops at 0.
    EXPECT_NEAR(f.corners[0].z, -0.3f - 80.66f, 1e-3f);
}

TEST_F(OneFlare, ColourIsTheOwnMaterialTimesTheFlareColour)
{
    auto* material = new MaterialState;
    material->diffuse = {0.5f, 1.0f, 0.25f};
    host->SetRenderState(material);
    // Channel by channel: 0.5 x 1, 1 x 0.5 and 0.25 x 1.
    effect->color = {1.0f, 0.5f, 1.0f};
    const EffectStream::Flare f = Build();
    EXPECT_EQ(f.rgba[0], 0.5f);
    EXPECT_EQ(f.rgba[1], 0.5f);
    EXPECT_EQ(f.rgba[2], 0.25f);
}

TEST_F(OneFlare, CountsAndGuards)
{
    const struct {
        const char* name;
        std::int32_t threads, flares;
        // Taken in hundredths it is the divisor of the wrap: 100 gives 10000, but 0.005 gives 0.5,
        // which truncates to 0 and cannot divide.
        float length;
        // The return value, which is separate from the count: zero threads succeed with nothing in
        // the batch, while a refused length or total fails.
        bool drawn;
        std::size_t count;
    } cases[] = {
        {"threads x flares", 3, 4, 100, true, 12},
        {"no threads: an empty batch", 0, 5, 100, true, 0},
        {"more than 16 threads are 16", 40, 2, 100, true, 32},
        {"negative counts draw none", -1, -1, 100, true, 0},
        {"length 0", 2, 2, 0, false, 0},
        {"a length whose hundredths truncate to 0", 2, 2, 0.005f, false, 0},
        {"a negative length wraps too", 2, 2, -50, true, 4},
        {"16 threads of 16384 flares: the most built", 16, 16384, 100, true, 262144},
        {"one flare more builds none", 16, 16385, 100, false, 0},
        {"16 x 10^8 flares build none", 16, 100000000, 100, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one effect, so all three values are set on every pass.
        effect->threads = c.threads, effect->flares = c.flares, effect->length = c.length;
        std::vector<EffectStream::Flare> flares;
        EXPECT_EQ(effect->BuildFlares(Modelview().m, flares), c.drawn);
        EXPECT_EQ(flares.size(), c.count);
    }
    Pointer<EffectStream> detached = new EffectStream;
    std::vector<EffectStream::Flare> flares;
    EXPECT_FALSE(detached->BuildFlares(Modelview().m, flares));
}

}  // namespace
}  // namespace Vesk
