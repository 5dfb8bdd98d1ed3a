/*
 * Checks a track of quaternion keys evaluated at integer ticks. Keys are added, sorted by time and
 * prepared, and Evaluate then blends the two keys around the given tick or applies the before or
 * after mode outside them. All rotations are about z, so a result can be read back as one angle.
 * The last test sends a track through chunks and expects the loaded one to evaluate identically
 * without a separate Prepare.
 */
#include "engine/controllers/QuatKeyTrack.h"
#include "kit/core/ChunkReaderC.h"
#include "kit/core/ChunkWriterC.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Vesk {
namespace {

// A turn of `degrees` about z.
Quaternion AboutZ(float degrees)
{
    // Quaternions hold the half angle, hence 360 and not 180: 90 degrees gives w = z = 0.7071.
    const float half = degrees * 3.14159265f / 360.0f;
    return {std::cos(half), 0.0f, 0.0f, std::sin(half)};
}

// Undoes AboutZ up to a full turn, because the sign of q matters: AboutZ(90) reads as 90, but its
// negative reads as -270.
float DegreesAboutZ(const Quaternion& q) { return 2.0f * std::atan2(q.z, q.w) * 180.0f / 3.14159265f; }

// Builds a track ready to evaluate. SortKeys comes before Prepare so that the keys are prepared in
// time order. Mode 1, the default on both sides, holds the end keys.
QuatKeyTrack Track(std::int32_t interpolation, std::initializer_list<std::pair<std::int32_t, float>> keys,
                   std::int32_t before = 1, std::int32_t after = 1)
{
    QuatKeyTrack track(interpolation);
    track.SetBeforeMode(before);
    track.SetAfterMode(after);
    for (auto [time, degrees] : keys) {
        QuatKey* key = track.AddKey();
        key->time = time;
        key->value = AboutZ(degrees);
    }
    track.SortKeys();
    track.Prepare();
    return track;
}

TEST(QuatKeyTrack, OutOfRangeModesBeforeAndAfterTheKeys)
{
    struct Case {
        std::int32_t before, after, time;
        float degrees;  // keys: 0 at tick 0, 90 at tick 100
    };
    // Tick 250 wraps to 50 and gives 45 degrees. Tick -30 wraps to 70 and gives 63, while -100
    // lands on 100 and not 0, hence 90.
    const Case cases[] = {
        {0, 0, -50, 0}, {1, 1, -1, 0}, {0, 0, 100, 90}, {1, 1, 5000, 90},
        {7, 7, -50, 0}, {7, 7, 150, 90},     // no mode: held like 1
        {2, 2, 250, 45}, {3, 3, 250, 45},    // after: wrapped into [0, 100)
        {2, 2, -30, 63}, {2, 2, -100, 90},   // before: wrapped into (0, 100]
        {2, 2, 100, 0},                      // the last key's time wraps to the first
    };
    for (const Case& c : cases) {
        const QuatKeyTrack track = Track(2, {{0, 0.0f}, {100, 90.0f}}, c.before, c.after);
        EXPECT_NEAR(DegreesAboutZ(track.Evaluate(c.time)), c.degrees, 0.01f)
            << c.before << "/" << c.after << " at " << c.time;
    }
}

TEST(QuatKeyTrack, SlerpAndSquadMeetHalfwayBetweenTwoKeys)
{
    for (std::int32_t interpolation : {2, 4}) {
        const QuatKeyTrack track = Track(interpolation, {{0, 0.0f}, {100, 90.0f}});
        EXPECT_NEAR(DegreesAboutZ(track.Evaluate(50)), 45.0f, 1e-3f) << interpolation;
    }
    // Keys whose dot product is negative are not flipped: the long way round.
    QuatKeyTrack track(2);
    QuatKey* a = track.AddKey();
    a->value = AboutZ(0);
    QuatKey* b = track.AddKey();
    b->time = 100;
    // The dot product with the first key is -0.707, so the path covers 270 degrees instead of 90
    // and its midpoint is 135 away. The sign depends on the direction, hence the fabs.
    b->value = -AboutZ(90);
    track.Prepare();
    EXPECT_NEAR(std::fabs(DegreesAboutZ(track.Evaluate(50))), 135.0f, 1e-2f);
}

TEST(QuatKeyTrack, EmptySingleAndZeroSpanTracks)
{
    EXPECT_EQ(QuatKeyTrack(2).Evaluate(7), Quaternion::Identity());
    // A single key is held at every time, even with modes that wrap for longer tracks.
    const QuatKeyTrack single = Track(4, {{10, 30.0f}}, 2, 3);
    for (std::int32_t t : {-1000, 10, 1000}) EXPECT_NEAR(DegreesAboutZ(single.Evaluate(t)), 30.0f, 1e-4f);
    // Two keys at one time leave no span to wrap by: the end keys hold.
    const QuatKeyTrack flat = Track(2, {{10, 30.0f}, {10, 60.0f}}, 2, 2);
    EXPECT_NEAR(DegreesAboutZ(flat.Evaluate(0)), 30.0f, 1e-4f);
    EXPECT_NEAR(DegreesAboutZ(flat.Evaluate(20)), 60.0f, 1e-4f);
    EXPECT_EQ(flat.GetKey(2), nullptr);
    EXPECT_EQ(flat.GetKey(-1), nullptr);
}

TEST(QuatKeyTrack, EaseAndSpins)
{
    EXPECT_EQ(Ease(0.3f, 0.0f, 0.0f), 0.3f);
    EXPECT_FLOAT_EQ(Ease(0.5f, 1.0f, 1.0f), 0.5f);
    // Easing at the start alone gives 0.25 squared here, so progress lags behind time.
    EXPECT_FLOAT_EQ(Ease(0.25f, 1.0f, 0.0f), 0.0625f);
    // Ease out on the earlier key slows the start of the segment.
    QuatKeyTrack eased = Track(4, {{0, 0.0f}, {100, 90.0f}});
    // Evaluate picks up the ease without another Prepare, unlike the spins below.
    eased.GetKey(0)->easeOut = 1.0f;
    EXPECT_LT(DegreesAboutZ(eased.Evaluate(25)), DegreesAboutZ(Track(4, {{0, 0.0f}, {100, 90.0f}}).Evaluate(25)) - 5.0f);
    // One spin on the later key adds a full turn: halfway is 45 + 180 degrees, the end unchanged.
    QuatKeyTrack spun = Track(4, {{0, 0.0f}, {100, 90.0f}});
    spun.GetKey(1)->spins = 1;
    spun.Prepare();
    const Quaternion half = spun.Evaluate(50);
    // The absolute dot product is 1 for equal rotations whichever sign the quaternion has.
    EXPECT_NEAR(std::fabs(half.Dot(AboutZ(225.0f))), 1.0f, 1e-3f);
    EXPECT_NEAR(std::fabs(spun.Evaluate(100).Dot(AboutZ(90.0f))), 1.0f, 1e-6f);
}

TEST(QuatKeyTrack, LoopModeJoinsTheEndsOnlyWithThreeKeys)
{
    QuatKeyTrack three = Track(4, {{0, 0.0f}, {100, 90.0f}, {200, 45.0f}}, 3, 1);
    QuatKeyTrack open = Track(4, {{0, 0.0f}, {100, 90.0f}, {200, 45.0f}}, 1, 1);
    // Mode 3 before the keys is enough to change the first key's control, even though the after
    // mode is 1. With two keys it changes nothing.
    EXPECT_NE(three.GetKey(0)->controlOut, open.GetKey(0)->controlOut);
    QuatKeyTrack two = Track(4, {{0, 0.0f}, {100, 90.0f}}, 3, 3);
    QuatKeyTrack twoOpen = Track(4, {{0, 0.0f}, {100, 90.0f}}, 1, 1);
    EXPECT_EQ(two.GetKey(0)->controlOut, twoOpen.GetKey(0)->controlOut);
}

TEST(QuatKeyTrack, ChunksRoundTripAndPrepareOnLoad)
{
    QuatKeyTrack track = Track(4, {{0, 0.0f}, {100, 90.0f}, {300, 10.0f}}, 2, 3);
    track.GetKey(1)->tension = 0.5f;
    track.GetKey(1)->spins = 2;
    track.GetKey(2)->easeIn = 0.25f;
    // The edits above came after Track had prepared the keys. Without this call the original would
    // evaluate with old controls and differ from the loaded track.
    track.Prepare();
    ChunkWriterC writer;
    writer.open_memory("TEST", 4);
    writer.begin_chunk(0x1000, 1);
    track.Save(writer);
    writer.end_chunk();
    // Three keys of 44 bytes make up 132 of the 179 bytes expected, so changing what a key stores
    // changes this sum.
    EXPECT_EQ(writer.get_size(), 4u + 12 + (12 + 3) + (12 + 4 + 3 * 44));
    ChunkReaderC reader(nullptr);
    reader.open_memory(writer.get_data(), writer.get_size(), "TEST", 4);
    ASSERT_EQ(reader.open_chunk(), IO_OK);
    // Starts with another interpolation, so the 4 expected below can only come from the chunks.
    QuatKeyTrack loaded(8);
    EXPECT_EQ(loaded.Load(reader), 0u);
    EXPECT_EQ(loaded.GetInterpolation(), 4);
    EXPECT_EQ(loaded.GetBeforeMode(), 2);
    EXPECT_EQ(loaded.GetAfterMode(), 3);
    ASSERT_EQ(loaded.GetKeyCount(), 3);
    EXPECT_EQ(loaded.GetKey(1)->spins, 2);
    for (std::int32_t t : {-80, 0, 33, 150, 299, 450}) EXPECT_EQ(loaded.Evaluate(t), track.Evaluate(t)) << t;
}

}  // namespace
}  // namespace Vesk
