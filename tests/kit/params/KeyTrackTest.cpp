/*
 * Checks keyframe tracks by building small ones and comparing what evaluate returns with known
 * numbers. The main test runs make_track for each interpolation kind and each out-of-range mode
 * and reads the result against kExpected, whose three indices are kind, mode and position in
 * kTimes. The other tests cover the edges: no keys, one key, two keys on one tick, a span wider
 * than a 32-bit integer, type numbers out of range, and the ease curve by itself. Tracks are held
 * in TrackPtr, so each is released even when an assertion ends a test early.
 */
#include "kit/core/KeyTrackC.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Tracks are given back through release, not delete. unique_ptr skips its deleter for a null
// pointer, so a TrackPtr made from a failed create_new needs no extra check.
struct TrackDeleter {
    void operator()(KeyTrackC* t) const { t->release(); }
};
using TrackPtr = std::unique_ptr<KeyTrackC, TrackDeleter>;

// Three keys at uneven spacing, so the time-weighted tangent factors matter.
constexpr int kTicks[3] = {0, 100, 300};
constexpr float kValues[3] = {0.0f, 10.0f, 40.0f};
// With a span of 300 ticks, the outer times wrap onto inner ones in modes 2 and 3: -350 and -50
// land on 250, 350 and 650 land on 50. Tick 300 itself wraps to 0, which is why those rows hold 0
// there, while modes 0 and 1 hold 40.
constexpr int kTimes[10] = {-350, -50, 0, 50, 100, 200, 250, 300, 350, 650};

// The order is the first index of kExpected and of kKindNames, so a new kind needs a row in both,
// and KIND_COUNT has to stay last.
enum Kind { HOLD, LINEAR, SMOOTH, EASED, EXPLICIT, KIND_COUNT };
const char* const kKindNames[KIND_COUNT] = {"hold", "linear", "smooth", "eased", "explicit"};

// Computed by an independent reference (Bezier form of the cubic, textbook TCB weights), per kind
// and out-of-range mode 0..3, at kTimes.
const float kExpected[KIND_COUNT][4][10] = {
    {
        {0, 0, 0, 0, 10, 10, 10, 40, 40, 40},
        {0, 0, 0, 0, 10, 10, 10, 40, 40, 40},
        {10, 10, 0, 0, 10, 10, 10, 0, 0, 0},
        {10, 10, 0, 0, 10, 10, 10, 0, 0, 0},
    },
    {
        {0, 0, 0, 5, 10, 25, 32.5f, 40, 40, 40},
        {0, 0, 0, 5, 10, 25, 32.5f, 40, 40, 40},
        {32.5f, 32.5f, 0, 5, 10, 25, 32.5f, 0, 5, 5},
        {32.5f, 32.5f, 0, 5, 10, 25, 32.5f, 0, 5, 5},
    },
    {
        {0, 0, 0, 4.58333f, 10, 24.5833f, 32.3438f, 40, 40, 40},
        {0, 0, 0, 4.58333f, 10, 24.5833f, 32.3438f, 40, 40, 40},
        {32.3438f, 32.3438f, 0, 4.58333f, 10, 24.5833f, 32.3438f, 0, 4.58333f, 4.58333f},
        {36.5625f, 36.5625f, 0, 3.33333f, 10, 28.3333f, 36.5625f, 0, 3.33333f, 3.33333f},
    },
    {
        {0, 0, 0, 3.88f, 10, 22.8125f, 36.0107f, 40, 40, 40},
        {0, 0, 0, 3.88f, 10, 22.8125f, 36.0107f, 40, 40, 40},
        {36.0107f, 36.0107f, 0, 3.88f, 10, 22.8125f, 36.0107f, 0, 3.88f, 3.88f},
        {38.8818f, 38.8818f, 0, 2.44f, 10, 26.5625f, 38.8818f, 0, 2.44f, 2.44f},
    },
    {
        {0, 0, 0, 3.125f, 10, 21.875f, 32.7344f, 40, 40, 40},
        {0, 0, 0, 3.125f, 10, 21.875f, 32.7344f, 40, 40, 40},
        {32.7344f, 32.7344f, 0, 3.125f, 10, 21.875f, 32.7344f, 0, 3.125f, 3.125f},
        {32.7344f, 32.7344f, 0, 3.125f, 10, 21.875f, 32.7344f, 0, 3.125f, 3.125f},
    },
};

// Builds the fixture the way the controllers do: keys, then sort and prepare, then any explicit
// tangents; a second prepare must leave those tangents alone.
TrackPtr make_track(Kind kind, int mode)
{
    TrackPtr track(KeyTrackC::create_new(KeyTrackC::TYPE_FLOAT));
    // The modes go in before prepare because they reach the computed tangents: at tick 50 the
    // smooth table has 4.58333 for mode 2 but 3.33333 for mode 3, though that tick lies inside the
    // keys.
    track->set_before_mode(mode);
    track->set_after_mode(mode);
    // EXPLICIT shares flag 4 with the smooth kinds and differs only in the tangents written over
    // the prepared ones further down.
    const int flags = kind == HOLD ? 8 : kind == LINEAR ? 2 : 4;
    for (int i = 2; i >= 0; --i) {  // out of order on purpose: add_key keeps time order
        TrackKeyC* key = track->add_key(kTicks[i]);
        key->set_flags(flags);
        key->set_value(&kValues[i]);
    }
    if (kind == EASED) {
        TrackKeyC* k0 = track->get_key(0);
        TrackKeyC* k1 = track->get_key(1);
        TrackKeyC* k2 = track->get_key(2);
        k0->set_ease_out(0.5f);
        k1->set_tens(0.5f);
        k1->set_cont(0.25f);
        k1->set_bias(-0.5f);
        k1->set_ease_in(0.25f);
        k1->set_ease_out(0.6f);
        // Scaled to 0.5 and 0.5, the pair turns tick 250, three quarters through the segment, into
        // 0.875.
        k2->set_ease_in(0.6f);  // 0.6 + 0.6 > 1: the pair is normalised
    }
    track->sort_keys();
    track->prepare();
    if (kind == EXPLICIT) {
        // Each pair is {in, out}, and a segment uses the out tangent of its left key and the in
        // tangent of its right key. At tick 50 that is 10 * 0.5 + 5 * 0.125 - 20 * 0.125 = 3.125,
        // as in the table.
        const float tangents[3][2] = {{0, 5}, {20, -10}, {15, 0}};
        for (int i = 0; i < 3; ++i) {
            track->get_key(i)->set_in_tan(&tangents[i][0]);
            track->get_key(i)->set_out_tan(&tangents[i][1]);
        }
        // The new tension would change key 1's tangents if the second prepare computed them again,
        // and the EXPLICIT rows would no longer match.
        track->get_key(1)->set_tens(0.9f);
        track->prepare();
    }
    return track;
}

TEST(KeyTrack, EvaluatesEveryKindAndModeAtTheTableTimes)
{
    for (int kind = 0; kind < KIND_COUNT; ++kind) {
        for (int mode = 0; mode < 4; ++mode) {
            const TrackPtr track = make_track(Kind(kind), mode);
            ASSERT_EQ(track->get_key_count(), 3);
            for (int i = 0; i < 10; ++i) {
                // No table entry is -1, so an evaluate that writes nothing fails the comparison.
                float v = -1.0f;
                track->evaluate(kTimes[i], &v);
                const float want = kExpected[kind][mode][i];
                // The tolerance is relative above 1 and absolute below it: 0.008 for an expected
                // 40, 0.0002 for an expected 0.
                EXPECT_NEAR(v, want, 2e-4f * std::max(1.0f, std::fabs(want)))
                    << kKindNames[kind] << " mode " << mode << " tick " << kTimes[i];
            }
        }
    }
}

TEST(KeyTrack, EmptyGivesZeroAndOneKeyGivesItsValueAnywhere)
{
    TrackPtr track(KeyTrackC::create_new(KeyTrackC::TYPE_COLOR));
    ASSERT_EQ(track->get_component_count(), 4);
    // Filled with 9 so that the zeros must come from evaluate, in all four components.
    float out[4] = {9, 9, 9, 9};
    track->evaluate(123, out);
    for (float v : out)
        EXPECT_EQ(v, 0.0f);

    const float rgba[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    track->add_key(50)->set_value(rgba);
    track->set_before_mode(KeyTrackC::MODE_LOOP);
    track->set_after_mode(KeyTrackC::MODE_REPEAT);
    track->prepare();
    // One key spans zero ticks, so there is no length to wrap by; both wrapping modes must fall
    // back to the key's value.
    for (int tick : {-1000, 50, 51, 1 << 30}) {
        track->evaluate(tick, out);
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(out[c], rgba[c]) << "tick " << tick;
    }
}

TEST(KeyTrack, RepeatWithKeysOnOneTickHoldsTheEndKeys)
{
    TrackPtr track(KeyTrackC::create_new(KeyTrackC::TYPE_FLOAT));
    track->set_before_mode(KeyTrackC::MODE_REPEAT);
    track->set_after_mode(KeyTrackC::MODE_REPEAT);
    const float a = 1.0f, b = 2.0f;
    // The key added second must stay second on the shared tick: times before it read the first
    // key, the tick itself and later times read the last.
    track->add_key(10)->set_value(&a);
    track->add_key(10)->set_value(&b);
    track->prepare();
    float v = 0.0f;
    track->evaluate(-5, &v);
    EXPECT_EQ(v, a);
    track->evaluate(10, &v);
    EXPECT_EQ(v, b);
    track->evaluate(99, &v);
    EXPECT_EQ(v, b);
}

TEST(KeyTrack, RepeatFarOutsideTheSpanDoesNotOverflow)
{
    TrackPtr track(KeyTrackC::create_new(KeyTrackC::TYPE_FLOAT));
    track->set_before_mode(KeyTrackC::MODE_REPEAT);
    track->set_after_mode(KeyTrackC::MODE_REPEAT);
    const float v0 = 0.0f, v1 = 100.0f;
    // The keys lie 4000000000 ticks apart, more than an int32_t can hold, so the wrap needs wider
    // arithmetic. The expected values are about 3.687 and 96.313, on a straight line between the
    // keys.
    track->add_key(-2000000000)->set_value(&v0);
    track->add_key(2000000000)->set_value(&v1);
    float v = -1.0f;
    track->evaluate(2147483647, &v);  // wraps to -2000000000 + 147483647
    EXPECT_NEAR(v, 100.0f * 147483647.0f / 4e9f, 1e-3f);
    track->evaluate(-2147483647 - 1, &v);  // wraps to 2000000000 - 147483648
    EXPECT_NEAR(v, 100.0f * (4e9f - 147483648.0f) / 4e9f, 1e-3f);
}

TEST(KeyTrack, TypesAndKeyAccess)
{
    // Types 0 and 6 sit just outside the valid range 1 to 5 and must give a null track.
    const struct { int type; int components; } cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {6, 0}};
    for (const auto& c : cases) {
        TrackPtr track(KeyTrackC::create_new(c.type));
        EXPECT_EQ(track != nullptr, c.components != 0) << "type " << c.type;
        if (track) {
            EXPECT_EQ(track->get_component_count(), c.components);
            EXPECT_EQ(track->get_before_mode(), 1);
            EXPECT_EQ(track->get_after_mode(), 1);
        }
    }
    TrackPtr track(KeyTrackC::create_new(KeyTrackC::TYPE_INT));
    TrackKeyC* late = track->add_key(20);
    TrackKeyC* early = track->add_key(10);
    EXPECT_EQ(track->get_key(0), early);
    EXPECT_EQ(track->get_key(2), nullptr);
    EXPECT_EQ(track->get_key(-1), nullptr);
    // Moving a key in time can break the order that add_key keeps, so sort_keys has to follow. The
    // key pointers survive the sort, and late, now at 5, comes before early at 10.
    late->set_time(5);
    track->sort_keys();
    EXPECT_EQ(track->get_key(0), late);
    EXPECT_FALSE(track->del_key(2));
    EXPECT_TRUE(track->del_key(0));
    EXPECT_EQ(track->get_key_count(), 1);
    EXPECT_EQ(track->get_key(0), early);
}

TEST(KeyTrack, EaseFollowsTheEngineCurve)
{
    // The results fit k = 1 / (2 - a - b) after normalising, with a parabola up to a, a straight
    // line in the middle and a mirrored parabola over the last b.
    EXPECT_FLOAT_EQ(kit_ease(0.5f, 0.0f, 0.0f), 0.5f);
    EXPECT_FLOAT_EQ(kit_ease(0.5f, 1.0f, 1.0f), 0.5f);       // normalised to 0.5 / 0.5, k = 1
    EXPECT_FLOAT_EQ(kit_ease(0.25f, 0.5f, 0.0f), 1.0f / 12);  // k = 2/3, (k / a) u^2
    EXPECT_FLOAT_EQ(kit_ease(0.75f, 0.5f, 0.0f), 2.0f / 3);   // k (2u - a)
    EXPECT_FLOAT_EQ(kit_ease(0.9f, 0.0f, 0.5f), 1.0f - (2.0f / 3 / 0.5f) * 0.01f);
}

}  // namespace
