/*
 * Saves parameters of several kinds, loads them into newly made ones, and expects the same values,
 * flags and bytes. The table in cases() supplies, for each kind, the parameter to save, an emptier
 * one to load into, and a reader that turns its value into floats so that one loop can compare
 * them all. Further tests cover a track that must vanish on loading, text, and the difference
 * between a clone and a copy.
 */
#include "kit/core/ColorParamC.h"
#include "kit/core/FloatParamC.h"
#include "kit/core/IntParamC.h"
#include "kit/core/KeyTrackC.h"
#include "kit/core/TextParamC.h"
#include "kit/core/Vector2ParamC.h"
#include "kit/core/Vector3ParamC.h"

#include "tests/kit/params/ParamTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace params_test;

// The keys of make_track sit at 0, 64, 128 and 256. These ticks fall on each key and just before
// it, between keys, and near and far outside the span, where the before and after modes decide.
constexpr int kTicks[] = {-500, -1, 0, 1, 63, 64, 100, 127, 128, 191, 255, 256, 300, 4000};

// A track like the one a controller builds from raw keys: grid keys of one kind, sorted and
// prepared, explicit tangents set afterwards for kind 3.
KeyTrackC* make_track(int type, int key_type, int before, int after)
{
    KeyTrackC* track = KeyTrackC::create_new(type);
    track->set_before_mode(before);
    track->set_after_mode(after);
    // Flag 8 is used for kind 0, flag 4 for kinds 2 and 3, and flag 2 for kind 1; kind 3 differs
    // from 2 in its tangents, not its flag.
    const int flags = key_type == 0 ? 8 : (key_type == 2 || key_type == 3) ? 4 : 2;
    for (int i = 0; i < 4; ++i) {
        // The last key moves from 192 to 256, so the final gap is twice the others and the spacing
        // is uneven.
        TrackKeyC* key = track->add_key(i * 64 + (i == 3 ? 64 : 0));
        key->set_flags(flags);
        if (key_type == 2) {
            // Ease-in runs from 0 to 0.3, so with the 0.3 of ease-out the largest sum on a segment
            // is 0.6, and no pair exceeds 1.
            key->set_ease_in(0.1f * i);
            key->set_ease_out(0.3f);
            key->set_bias(-0.2f);
            key->set_cont(0.4f * (i - 1));
            key->set_tens(0.25f);
        }
        // Four components are filled whatever the type, enough for a colour, the widest. The sign
        // of the first alternates: 0, -3.5, 7, -10.5.
        const float v[4] = {3.5f * i * (i % 2 ? -1 : 1), 10.0f - i, 0.5f * i, 1.0f - 0.2f * i};
        key->set_value(v);
    }
    track->sort_keys();
    track->prepare();
    if (key_type == 3) {
        for (int i = 0; i < 4; ++i) {
            const float in[4] = {1.0f * i, -2.0f, 0.25f, 0.0f}, out[4] = {-1.0f * i, 2.0f, 0.5f, 1.0f};
            track->get_key(i)->set_in_tan(in);
            track->get_key(i)->set_out_tan(out);
        }
    }
    return track;
}

// Both steps are needed: a track without the animated flag is ignored when reading, as the
// "constant only" case shows.
void animate(ParamC& p, KeyTrackC* track)
{
    p.set_track(track);
    p.set_flags(0x380);
}

// One row of the table. Both functions return a new parameter that the caller has to own, and they
// must make the same type, because read casts to it without a check.
struct Case {
    const char* name;
    std::function<ParamC*()> build;  // what an import makes
    std::function<ParamC*()> fresh;  // what a document load makes before loading
    std::function<std::vector<float>(ParamC&, int)> read;
};

// The readers return vectors so that values of one to four components compare with a single ==.
// The start value 0 is overwritten by get_val.
std::vector<float> read_int(ParamC& p, int t)
{
    int v = 0;
    static_cast<IntParamC&>(p).get_val(t, v);
    return {float(v)};
}
std::vector<float> read_float(ParamC& p, int t)
{
    float v = 0;
    static_cast<FloatParamC&>(p).get_val(t, v);
    return {v};
}
std::vector<float> read_vec2(ParamC& p, int t)
{
    Vec2C v;
    static_cast<Vector2ParamC&>(p).get_val(t, v);
    return {v.x, v.y};
}
std::vector<float> read_vec3(ParamC& p, int t)
{
    Vec3C v;
    static_cast<Vector3ParamC&>(p).get_val(t, v);
    return {v.x, v.y, v.z};
}
std::vector<float> read_color(ParamC& p, int t)
{
    RgbaC v;
    static_cast<ColorParamC&>(p).get_val(t, v);
    return {v.r, v.g, v.b, v.a};
}

// Built once and shared by the tests. CloneAndCopyFollowTheOriginal picks entries 0 and 2 by
// index, so new cases belong at the end.
const std::vector<Case>& cases()
{
    static const std::vector<Case> all = {
        {"int enumeration, linear",
         [] {
             auto* p = IntParamC::create_new(nullptr, "mode", 0, 0, 1, true, 0, 0, 1);
             animate(*p, make_track(KeyTrackC::TYPE_INT, 1, 2, 3));
             p->set_val(0, 7);
             p->set_style(2);
             p->clear_labels();
             p->add_label_text(-1, "N/A");
             p->add_label_text(0, "Off");
             p->add_label_text(5, "Five");
             p->set_min_max(-1, 6);
             return p;
         },
         [] { return IntParamC::create_new(nullptr, "mode", 0, 0, 2, true, 0, 0, 1); }, read_int},
        {"int hold, constant only",
         [] {
             auto* p = IntParamC::create_new(nullptr, "n", 0, 3, 1, true, 0, 0, 1);
             // The track still has to be saved and loaded, since the test compares its presence,
             // while the reads give -42 at each tick.
             p->set_track(make_track(KeyTrackC::TYPE_INT, 0, 1, 1));  // not flagged animated: constant wins
             p->set_val(0, -42);
             return p;
         },
         [] { return IntParamC::create_new(nullptr, "n", 0, 3, 1, true, 0, 0, 1); }, read_int},
        {"float smooth with ease and tcb",
         [] {
             auto* p = FloatParamC::create_new(nullptr, "angle", 0.0f, 0, 0x41, true, -5.0f, 8.0f, 0.01f);
             animate(*p, make_track(KeyTrackC::TYPE_FLOAT, 2, 3, 2));
             return p;
         },
         [] { return FloatParamC::create_new(nullptr, "angle", 0.0f, 0, 0x41, true, 0.0f, 0.0f, 0.01f); },
         read_float},
        {"2D vector, explicit tangents",
         [] {
             auto* p = Vector2ParamC::create_new(nullptr, "pos", {1, 2}, 0, 0x81, true, {0, -1}, {0, 9}, 0.1f);
             animate(*p, make_track(KeyTrackC::TYPE_VECTOR2, 3, 0, 3));
             return p;
         },
         [] { return Vector2ParamC::create_new(nullptr, "pos", {}, 0, 0x81, true, {}, {}, 0.1f); }, read_vec2},
        {"3D vector, hold",
         [] {
             auto* p = Vector3ParamC::create_new(nullptr, "v", {}, 0, 1, true, {}, {}, 0.1f);
             animate(*p, make_track(KeyTrackC::TYPE_VECTOR3, 0, 2, 2));
             p->set_val(0, {4, 5, 6});
             return p;
         },
         [] { return Vector3ParamC::create_new(nullptr, "v", {}, 0, 1, true, {}, {}, 0.1f); }, read_vec3},
        {"colour, smooth",
         [] {
             auto* p = ColorParamC::create_new(nullptr, "c", {0, 0, 0, 1}, 0, 0x10, true);
             animate(*p, make_track(KeyTrackC::TYPE_COLOR, 2, 1, 0));
             return p;
         },
         [] { return ColorParamC::create_new(nullptr, "c", {0, 0, 0, 1}, 0, 0x10, true); }, read_color},
        {"colour, constant",
         [] { return ColorParamC::create_new(nullptr, "c", {0.2f, 0.4f, 0.6f, 1}, 0, 0x10, true); },
         [] { return ColorParamC::create_new(nullptr, "c", {0, 0, 0, 1}, 0, 0x10, true); }, read_color},
    };
    return all;
}

TEST(ParamRoundTrip, EveryKindReadsTheSameAtEveryTickAfterLoad)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        Owned<ParamC> built(c.build());
        uint32_t status = 0;
        // The status is asked for separately because the returned bytes alone do not tell whether
        // saving succeeded.
        const std::vector<uint8_t> saved = save_in_chunk(*built, &status);
        ASSERT_EQ(status, IO_OK);

        Owned<ParamC> loaded(c.fresh());
        ASSERT_TRUE(load_ok(load_from_chunk(saved, *loaded)));
        // Floats are compared exactly: both sides run the same arithmetic, so a difference means
        // that a stored field did not come back bit for bit.
        for (int t : kTicks)
            EXPECT_EQ(c.read(*built, t), c.read(*loaded, t)) << "tick " << t;
        EXPECT_EQ(loaded->get_flags(), built->get_flags());
        EXPECT_EQ(loaded->get_track() != nullptr, built->get_track() != nullptr);
        // Saving again gives the same bytes: range, step, labels and every key field came back.
        EXPECT_EQ(save_in_chunk(*loaded), saved);
    }
}

TEST(ParamRoundTrip, LoadDropsATrackTheSavedParameterDidNotHave)
{
    Owned<FloatParamC> plain(FloatParamC::create_new(nullptr, "f", 2.5f, 0, 1, true, 0, 0, 0.01f));
    Owned<FloatParamC> target(FloatParamC::create_new(nullptr, "f", 0.0f, 0, 1, true, 0, 0, 0.01f));
    // At tick 64 this track would give -3.5, so reading 2.5 there shows that the saved constant
    // has taken over and the old track is gone.
    animate(*target, make_track(KeyTrackC::TYPE_FLOAT, 1, 1, 1));
    ASSERT_TRUE(load_ok(load_from_chunk(save_in_chunk(*plain), *target)));
    EXPECT_EQ(target->get_track(), nullptr);
    float v = 0;
    target->get_val(64, v);
    EXPECT_EQ(v, 2.5f);
}

TEST(ParamRoundTrip, TextComesBack)
{
    Owned<TextParamC> text(TextParamC::create_new(nullptr, "label", "hello, world", 4, 1));
    // Starts with another text, so the match can only come from the loaded data.
    Owned<TextParamC> loaded(TextParamC::create_new(nullptr, "label", "label", 4, 1));
    ASSERT_TRUE(load_ok(load_from_chunk(save_in_chunk(*text), *loaded)));
    EXPECT_STREQ(loaded->get_text(), "hello, world");
}

TEST(ParamRoundTrip, CloneAndCopyFollowTheOriginal)
{
    // Declared first and therefore destroyed last, after the clone that borrows its track.
    Owned<ParamC> built(cases()[2].build());
    Owned<ParamC> clone(static_cast<ParamC*>(built->create_from(built.get())));
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->get_original(), built.get());
    EXPECT_EQ(clone->get_track(), built->get_track());  // shared, released only by the original
    // Made with the range 0 to 0 and no track. The copy must get a track of its own, because each
    // of the two parameters releases the one it holds.
    Owned<ParamC> copy(cases()[2].fresh());
    copy->copy(built.get());
    EXPECT_NE(copy->get_track(), built->get_track());
    for (int t : kTicks) {
        EXPECT_EQ(read_float(*clone, t), read_float(*built, t));
        EXPECT_EQ(read_float(*copy, t), read_float(*built, t));
    }
    // The source here is an int parameter and the receiver a float one, so create_from must refuse
    // with null. The temporary owner keeps the source alive until the call has returned.
    EXPECT_EQ(built->create_from(Owned<ParamC>(cases()[0].fresh()).get()), nullptr);  // another kind
}

}  // namespace
