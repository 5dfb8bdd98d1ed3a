/*
 * Checks how the kit's int, float and two-component parameters turn a stored constant or a key
 * track into the value that get_val returns. The tests build a parameter with create_new, hold it
 * in an Owned pointer that calls release, and read it at chosen ticks. A track counts only once
 * the animated flag is set, and the min/max range bounds track values as well as constants.
 */
#include "kit/core/FloatParamC.h"
#include "kit/core/IntParamC.h"
#include "kit/core/KeyTrackC.h"
#include "kit/core/Vector2ParamC.h"

#include "tests/kit/params/ParamTestSupport.h"

#include <gtest/gtest.h>

namespace {

using params_test::Owned;

// Fills all four components of each key with the same number, so one helper serves both the int
// and the float tracks.
KeyTrackC* linear_track(int type, std::initializer_list<std::pair<int, float>> keys)
{
    KeyTrackC* track = KeyTrackC::create_new(type);
    for (const auto& [tick, value] : keys) {
        TrackKeyC* key = track->add_key(tick);
        key->set_flags(2);
        const float v[4] = {value, value, value, value};
        key->set_value(v);
    }
    return track;
}

TEST(IntParam, ClampsOnlyWhenMinAndMaxDiffer)
{
    const struct {
        int min, max, created, set, want_created, want_set;
    } cases[] = {
        {0, 65535, -1, 70000, 0, 65535},   // a pattern created with -1 reads 0
        {1, 255, 1, 0, 1, 1},              // a stipple factor of 0 becomes 1
        {1, 255, 1, 300, 1, 255},
        {0, 2, 0, 4, 0, 2},                // alpha step type 4 reads back as 2
        {0, 0, -1, -123456, -1, -123456},  // min = max: unclamped
        {5, 1, 9, -3, 5, 1},               // a reversed range still bounds
    };
    // Each row tests the range twice, on the value given at creation and on one set later. In the
    // reversed row 9 reads as 5 and -3 as 1, so the larger bound still caps.
    for (const auto& c : cases) {
        Owned<IntParamC> p(IntParamC::create_new(nullptr, "i", c.created, 0, 1, true, c.min, c.max, 1));
        int v = 0;
        p->get_val(0, v);
        EXPECT_EQ(v, c.want_created) << c.min << ".." << c.max;
        p->set_val(0, c.set);
        p->get_val(0, v);
        EXPECT_EQ(v, c.want_set) << c.min << ".." << c.max;
    }
}

TEST(IntParam, TrackValuesTruncateTowardZeroThenClamp)
{
    Owned<IntParamC> p(IntParamC::create_new(nullptr, "i", 9, 0, 1, true, 0, 0, 1));
    p->set_track(linear_track(KeyTrackC::TYPE_INT, {{0, 0}, {100, 3}, {200, -3}}));
    int v = 0;
    p->get_val(50, v);
    EXPECT_EQ(v, 9) << "without the animated flag the constant holds";
    p->set_flags(0x380);
    // Values between keys are linear. Tick 50 gives 1.5, read as 1; tick 175 is three quarters of
    // the way from 3 to -3, so -1.5 reads as -1, where rounding down would give -2. Past the last
    // key its value holds.
    const struct { int tick, want; } reads[] = {{50, 1}, {100, 3}, {175, -1}, {200, -3}, {1000, -3}};
    for (const auto& r : reads) {
        p->get_val(r.tick, v);
        EXPECT_EQ(v, r.want) << "tick " << r.tick;
    }
    p->set_min_max(-2, 2);
    p->get_val(100, v);
    EXPECT_EQ(v, 2);
    p->get_val(200, v);
    EXPECT_EQ(v, -2);
}

TEST(IntParam, HugeTrackValuesStayInRange)
{
    Owned<IntParamC> p(IntParamC::create_new(nullptr, "i", 0, 0, 1, true, 0, 0, 1));
    p->set_track(linear_track(KeyTrackC::TYPE_INT, {{0, 1e30f}, {10, -1e30f}}));
    p->set_flags(0x380);
    int v = 0;
    p->get_val(0, v);
    // A plain conversion of 1e30 to int is undefined in C++, and min = max gives no range to catch
    // it, so the read has to saturate at the int limits.
    EXPECT_EQ(v, 2147483647);
    p->get_val(10, v);
    EXPECT_EQ(v, -2147483647 - 1);
}

TEST(IntParam, LabelsKeepOrderAndOneTextPerValue)
{
    // The selection refill: clear, label -1, widen the range, label the regions.
    Owned<IntParamC> p(IntParamC::create_new(nullptr, "Selection", -1, 3, 2, true, 0, 0, 1));
    p->add_label_text(-1, "whole image");
    p->clear_labels();
    p->add_label_text(-1, "whole rotationbackground");
    p->set_min_max(-1, 2);
    p->add_label_text(0, "a");
    p->add_label_text(1, "b");
    p->add_label_text(0, "A");
    // Four labels were added since the clear, but the second text for value 0 replaces the first
    // in its place, so 0 stays at index 1 and 1 at index 2.
    ASSERT_EQ(p->get_label_count(), 3);
    EXPECT_STREQ(p->get_label_text(0), "whole rotationbackground");
    EXPECT_EQ(p->get_label_value(1), 0);
    EXPECT_STREQ(p->get_label_text(1), "A");
    EXPECT_STREQ(p->find_label_text(1), "b");
    EXPECT_EQ(p->find_label_text(7), nullptr);
    // An index past the end gives an empty string, while a lookup by an unknown value gives null.
    EXPECT_STREQ(p->get_label_text(3), "");
    p->clear_labels();
    EXPECT_EQ(p->get_label_count(), 0);
    EXPECT_EQ(p->get_min(), -1);
    EXPECT_EQ(p->get_max(), 2);
}

TEST(FloatParams, ClampPerComponentWhereTheRangeIsOpen)
{
    Owned<FloatParamC> f(FloatParamC::create_new(nullptr, "f", 5.0f, 0, 1, true, 0.0f, 1.0f, 0.01f));
    float v = 0;
    f->get_val(0, v);
    EXPECT_EQ(v, 1.0f);
    f->set_track(linear_track(KeyTrackC::TYPE_FLOAT, {{0, -4.0f}, {10, 0.5f}}));
    f->set_flags(0x380);
    f->get_val(0, v);
    EXPECT_EQ(v, 0.0f);
    f->get_val(10, v);
    EXPECT_EQ(v, 0.5f);

    // x is bounded to -1..1; y has min = max and passes through.
    Owned<Vector2ParamC> p(Vector2ParamC::create_new(nullptr, "p", {3, -70}, 0, 1, true, {-1, 2}, {1, 2}, 0.1f));
    Vec2C w;
    p->get_val(0, w);
    EXPECT_EQ(w, Vec2C(1, -70));
}

}  // namespace
