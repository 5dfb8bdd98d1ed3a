// D-Irido's copies: corners, corner shifts, pivot and rotation, the border, the blur copies'
// order, the box, the texture coordinates of a selected region and the hit test.
#include "kit/core/FileParamC.h"
#include "kit/core/FloatParamC.h"
#include "kit/core/IntParamC.h"
#include "kit/core/Vector2ParamC.h"
#include "plugins/effects2d/BlurGroup.h"
#include "plugins/effects2d/BorderGroup.h"
#include "plugins/effects2d/XImageEffect.h"
#include "tests/plugins/effects2d/Effects2DSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>

using namespace effects2d_test;

namespace {

// The tolerance of 1e-3 absorbs the float rounding that rotation brings in; the last argument
// names the case in a failure.
void ExpectNear(const Vec2C& a, const Vec2C& b, const char* what)
{
    EXPECT_NEAR(a.x, b.x, 1e-3) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3) << what;
}

// GoogleTest builds a new fixture for each test, so the effect starts from its defaults every
// time.
class XImageEffectTest : public ::testing::Test
{
protected:
    template <class P>
    P* Group(int32_t group, int32_t id)
    {
        // The cast gives null when the parameter is of another type, and callers use the result
        // directly, so P has to match the parameter.
        return dynamic_cast<P*>(effect.get_group(group)->get_param(id));
    }
    const XImageCopy& Only()
    {
        effect.render(0, nullptr, nullptr);
        EXPECT_EQ(effect.GetCopies().size(), 1u);
        return effect.GetCopies().front();
    }

    XImageEffect effect;
};

} // namespace

TEST_F(XImageEffectTest, CornersShiftsAndBorder)
{
    FakePicture picture(100, 50);
    FileHandleC file(&picture, nullptr, nullptr, 0);
    // Points 0 to 3 are the inner quad and 4 to 7 the outer one, both from the bottom-left corner
    // counter-clockwise; without a border they coincide. In the rotated case (-25,-25) moves by
    // the pivot to (-15,-25), turns by 90 degrees to (25,-15) and moves by the position to
    // (30,-10). The upper-left shift of 10 takes point 3 from -25 to -15. The border case leaves
    // the size at its default, which puts the outer quad 2 further out.
    struct Case
    {
        const char* what;
        bool picture, border;
        Vec2C position, pivot, ul_shift;
        float rotation;
        Vec2C points[8];
    } cases[] = {
        {"default", false, false, {}, {}, {}, 0,
         {{-25, -25}, {25, -25}, {25, 25}, {-25, 25}, {-25, -25}, {25, -25}, {25, 25}, {-25, 25}}},
        {"UL shift", false, false, {}, {}, {10, 0}, 0,
         {{-25, -25}, {25, -25}, {25, 25}, {-15, 25}, {-25, -25}, {25, -25}, {25, 25}, {-15, 25}}},
        // The pivot moves the quad before the rotation: its centre lands at (0, 10) + Position.
        {"pivot and rotation", false, false, {5, 5}, {10, 0}, {}, 90,
         {{30, -10}, {30, 40}, {-20, 40}, {-20, -10}, {30, -10}, {30, 40}, {-20, 40}, {-20, -10}}},
        {"border", true, true, {}, {}, {}, 0,
         {{-50, -25}, {50, -25}, {50, 25}, {-50, 25}, {-52, -27}, {52, -27}, {52, 27}, {-52, 27}}},
    };
    for (const Case& c : cases) {
        // A new effect for each case, so that a shift, picture or border does not carry over. The
        // fixture's own effect stays untouched for the box check after the loop.
        XImageEffect e;
        auto param = [&](int32_t group, int32_t id) { return e.get_group(group)->get_param(id); };
        static_cast<Vector2ParamC*>(param(0, Effect2D::POSITION))->set_val(0, c.position);
        static_cast<Vector2ParamC*>(param(0, Effect2D::PIVOT))->set_val(0, c.pivot);
        static_cast<FloatParamC*>(param(0, Effect2D::ROTATION))->set_val(0, c.rotation);
        static_cast<Vector2ParamC*>(param(0, Effect2D::UL_SHIFT))->set_val(0, c.ul_shift);
        // Without a picture the quad is 50 x 50; the 100 x 50 picture widens it to 100 x 50, still
        // centred on the origin.
        if (c.picture)
            static_cast<FileParamC*>(param(1, Effect2D::SOURCE))->set_file(0, &file);
        static_cast<IntParamC*>(param(XImageEffect::BORDER, BorderGroup::BORDER))->set_val(0, c.border);
        e.render(0, nullptr, nullptr);
        ASSERT_EQ(e.GetCopies().size(), 1u) << c.what;
        for (int k = 0; k < 8; ++k)
            ExpectNear(e.GetCopies()[0].points[k], c.points[k], c.what);
    }
    // The box of the default quad.
    effect.render(0, nullptr, nullptr);
    EXPECT_EQ(effect.get_bbox(), Rect2C(-25, -25, 25, 25));
}

TEST_F(XImageEffectTest, BlurCopiesAreStoredFromTheHighestIndexDown)
{
    // The group's own switch and the channel's HEADER are both turned on before the channel's
    // frames and steps are set.
    Group<IntParamC>(XImageEffect::BLUR, BlurGroup::ENABLED)->set_val(0, 1);
    const int rotation = BlurGroup::ROTATION;
    Group<IntParamC>(XImageEffect::BLUR, BlurGroup::ParamId(rotation, BlurGroup::HEADER))->set_val(0, 1);
    Group<IntParamC>(XImageEffect::BLUR, BlurGroup::ParamId(rotation, BlurGroup::FRAMES))->set_val(0, 3);
    Group<IntParamC>(XImageEffect::BLUR, BlurGroup::ParamId(rotation, BlurGroup::STEP_TYPE))->set_val(0, 1);
    Group<IntParamC>(XImageEffect::BLUR, BlurGroup::ParamId(rotation, BlurGroup::ALPHA_STEP_TYPE))->set_val(0, 1);
    Group<FloatParamC>(XImageEffect::BLUR, BlurGroup::ParamId(rotation, BlurGroup::ALPHA_STEP))->set_val(0, 0.25f);
    effect.render(0, nullptr, nullptr);
    const auto& copies = effect.GetCopies();
    // Three frames give copies 2, 1 and 0 in that order, with an alpha of 1 - 0.25 x copy: 0.5,
    // 0.75 and 1. For copy 0 the corner (-25,-25) turned by -30 degrees comes to about (-34.15,
    // -9.15).
    ASSERT_EQ(copies.size(), 3u);
    EXPECT_FLOAT_EQ(copies[0].colour.a, 0.5f); // copy 2
    EXPECT_FLOAT_EQ(copies[2].colour.a, 1.0f); // copy 0, drawn last
    EXPECT_EQ(copies[2].colour.r, 1.0f);       // the fill colour
    // Copy 0 is turned by -30 degrees: its bottom-left corner moves.
    ExpectNear(copies[2].points[0], {-25 * 0.8660254f - 25 * 0.5f, 25 * 0.5f - 25 * 0.8660254f}, "copy 0");
}

// Six frame counts multiply into the copies of one frame; the trail stops at its first copies.
TEST_F(XImageEffectTest, TheCopiesOfAFrameStopAtTheLimit)
{
    Group<IntParamC>(XImageEffect::BLUR, BlurGroup::ENABLED)->set_val(0, 1);
    for (const int c : {BlurGroup::TIME, BlurGroup::MOVE_X})
        Group<IntParamC>(XImageEffect::BLUR, BlurGroup::ParamId(c, BlurGroup::HEADER))->set_val(0, 1);
    Group<IntParamC>(XImageEffect::BLUR, BlurGroup::ParamId(BlurGroup::MOVE_X, BlurGroup::STEP_TYPE))->set_val(0, 1);
    auto frames = [&](int channel) {
        return Group<IntParamC>(XImageEffect::BLUR, BlurGroup::ParamId(channel, BlurGroup::FRAMES));
    };
    // 64 x 64 is exactly 4096 and fits, while 64 x 65 = 4160 and 4097 x 1 are cut to the limit.
    // 30000 x 30000 shows that a huge product is cut in the same way. 32767 x -2 is negative and
    // must give no copies, not a large unsigned count.
    const struct {
        int32_t time_frames, move_frames;
        size_t copies;
    } cases[] = {
        {64, 64, 4096}, {4097, 1, 4096}, {64, 65, 4096}, {30000, 30000, 4096}, {32767, -2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.time_frames) + " x " + std::to_string(c.move_frames));
        frames(BlurGroup::TIME)->set_val(0, c.time_frames);
        frames(BlurGroup::MOVE_X)->set_val(0, c.move_frames);
        // The same effect is rendered again for every row, so the count also shows that copies of
        // the previous render are replaced and not added to.
        effect.render(0, nullptr, nullptr);
        ASSERT_EQ(effect.GetCopies().size(), c.copies);
    }
    // Copies 4095 down to 0 of 64 x 65, Time the high digit: copy 0 at the start of the Move X
    // range, copy 4094 (62 x 65 + 64) 64 steps of 100 / 65 on.
    frames(BlurGroup::TIME)->set_val(0, 64);
    frames(BlurGroup::MOVE_X)->set_val(0, 65);
    effect.render(0, nullptr, nullptr);
    ExpectNear(effect.GetCopies().back().points[0], {-25 - 50, -25}, "copy 0");
    // Index 0 holds copy 4095, which is 63 x 65 + 0 and so back at the start of Move X. Index 1
    // holds copy 4094 at step 64: -75 + 98.46 puts the corner at about x = 23.46.
    ExpectNear(effect.GetCopies()[1].points[0], {-25 - 50 + 100.0f / 65 * 64, -25}, "copy 4094");
}

TEST_F(XImageEffectTest, EveryCopyRefusedLeavesNothingAndTheBoxInverted)
{
    Group<IntParamC>(XImageEffect::BLUR, BlurGroup::ENABLED)->set_val(0, 1);
    const int time = BlurGroup::TIME;
    Group<IntParamC>(XImageEffect::BLUR, BlurGroup::ParamId(time, BlurGroup::HEADER))->set_val(0, 1);
    Group<IntParamC>(XImageEffect::BLUR, BlurGroup::ParamId(time, BlurGroup::STEP_TYPE))->set_val(0, 1);
    Group<IntParamC>(XImageEffect::BLUR, BlurGroup::ParamId(time, BlurGroup::ALPHA_STEP_TYPE))->set_val(0, 1);
    Group<FloatParamC>(XImageEffect::BLUR, BlurGroup::ParamId(time, BlurGroup::ALPHA_STEP))->set_val(0, 1.0f);
    // With two frames and an alpha step of 1, copy 0 keeps alpha 1 and copy 1 falls to 0, which
    // drops it from the list.
    Group<IntParamC>(XImageEffect::BLUR, BlurGroup::ParamId(time, BlurGroup::FRAMES))->set_val(0, 2);
    effect.render(0, nullptr, nullptr);
    ASSERT_EQ(effect.GetCopies().size(), 1u); // copy 1 has alpha 0
    // An alpha step of 1 taken 2^d times refuses every copy, copy 0 included.
    const int rotation = BlurGroup::ROTATION;
    Group<IntParamC>(XImageEffect::BLUR, BlurGroup::ParamId(rotation, BlurGroup::HEADER))->set_val(0, 1);
    // For copy 0 the factor 2^0 is already 1, so even the first copy loses its whole alpha.
    Group<IntParamC>(XImageEffect::BLUR, BlurGroup::ParamId(rotation, BlurGroup::ALPHA_STEP_TYPE))->set_val(0, 4);
    Group<FloatParamC>(XImageEffect::BLUR, BlurGroup::ParamId(rotation, BlurGroup::ALPHA_STEP))->set_val(0, 1.0f);
    effect.render(0, nullptr, nullptr);
    EXPECT_TRUE(effect.GetCopies().empty());
    // The minimum lies above the maximum, as in a box that no point has been added to. Code that
    // reads the box has to expect this when nothing is drawn.
    EXPECT_EQ(effect.get_bbox(), Rect2C(FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX));
    // The hit test looks at the first copy, so an empty list has to be answered with a miss before
    // that copy is read.
    EXPECT_FALSE(effect.hit_test({0, 0}));
}

TEST_F(XImageEffectTest, SelectedRegionNarrowsTheTextureCoordinates)
{
    FakePicture picture(128, 64);
    // The third map lists four corners as x, y pairs: 64 x 32 pixels from the origin, half the
    // picture's width and half its height. The other two have no points.
    FakeMapList maps({{"a", {}}, {"b", {}}, {"quarter", {0, 0, 64, 0, 64, 32, 0, 32}}});
    FileHandleC picture_file(&picture, nullptr, nullptr, 0), maps_file(&maps, nullptr, nullptr, 1);
    Group<FileParamC>(1, Effect2D::SOURCE)->set_file(0, &picture_file);
    Group<FileParamC>(1, 2)->set_file(0, &maps_file);
    // The new map file is announced by hand, before a region is selected and the effect rendered.
    effect.get_group(1)->notify_change(2, 0);
    // The coordinates are worked out where the quad is drawn, so this needs no device: check
    // that the selection is read, then the coordinates in the GL test.
    Group<IntParamC>(1, 3)->set_val(0, 2);
    effect.render(0, nullptr, nullptr);
    EXPECT_EQ(effect.GetSelection(), 2);
    // The single render above updates the picture exactly once.
    EXPECT_EQ(picture.updates, 1);
}

TEST_F(XImageEffectTest, HitTestUsesTheFirstCopysOuterQuad)
{
    Group<IntParamC>(XImageEffect::BORDER, BorderGroup::BORDER)->set_val(0, 1);
    // The border of 5 moves the outer quad from 25 to 30 on each side, which sets the limits for
    // the points below.
    Group<IntParamC>(XImageEffect::BORDER, BorderGroup::SIZE)->set_val(0, 5);
    effect.render(0, nullptr, nullptr);
    // (29,29) lies beyond the inner quad but within the border, so it counts as a hit. Of the two
    // points exactly on an edge, the left one at -30 is inside and the right one at 30 is outside.
    struct Case
    {
        Vec2C point;
        bool hit;
    } cases[] = {{{0, 0}, true}, {{-30, 0}, true}, {{30, 0}, false}, {{29, 29}, true}, {{0, 31}, false}};
    for (const auto& c : cases)
        EXPECT_EQ(effect.hit_test(c.point), c.hit) << c.point.x << ", " << c.point.y;
}
