#include "kit/core/KitValueTypes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void expect_point(const Vec2C& got, float x, float y)
{
    EXPECT_NEAR(got.x, x, 1e-4f);
    EXPECT_NEAR(got.y, y, 1e-4f);
}

TEST(Xform2, StartsZeroAndSettersReplaceTheWholeMatrix)
{
    EXPECT_EQ(Xform2C(), Xform2C().set_scale(0, 0));
    Xform2C m;
    m.set_trans(3, 4);
    m.set_rot(float(M_PI / 2));  // rows (cos, sin), (-sin, cos), (0, 0): the translation is gone
    EXPECT_NEAR(m.m[0][1], 1.0f, 1e-6f);
    EXPECT_NEAR(m.m[1][0], -1.0f, 1e-6f);
    EXPECT_EQ(m.m[2][0], 0.0f);
    EXPECT_EQ(m.m[2][1], 0.0f);
    expect_point(m.transform({1, 0}), 0, 1);  // row vector: x axis turns onto y
}

TEST(Xform2, ProductMovesByTheLeftFactorFirst)
{
    // A blur copy moved by (-50, 0), then scaled by 1.1 in x: its origin lands at x = -55.
    const Xform2C move_then_scale = Xform2C().set_trans(-50, 0) * Xform2C().set_scale(1.1f, 1.0f);
    expect_point(move_then_scale.transform({0, 0}), -55, 0);
    const Xform2C scale_then_move = Xform2C().set_scale(1.1f, 1.0f) * Xform2C().set_trans(-50, 0);
    expect_point(scale_then_move.transform({0, 0}), -50, 0);

    // pivot, then 128 x scale, then position: a unit quad at (100, 50) spans (-28, -78)-(228, 178)
    const Xform2C e = Xform2C().set_trans(Vec2C(0, 0)) * Xform2C().set_scale(Vec2C(1, 1) * 128.0f) *
                      Xform2C().set_trans(Vec2C(100, 50));
    expect_point(e.transform({-1, -1}), -28, -78);
    expect_point(e.transform({1, 1}), 228, 178);

    const Xform2C r = Xform2C().set_rot(0.3f) * Xform2C().set_trans(2, 5) * Xform2C().set_scale(2, 3);
    const Vec2C p{1.5f, -0.5f};
    const float c = std::cos(0.3f), s = std::sin(0.3f);
    expect_point(r.transform(p), (p.x * c - p.y * s + 2) * 2, (p.x * s + p.y * c + 5) * 3);
}

TEST(Rect2, SizeKeepsItsSign)
{
    const Rect2C box(Vec2C(10, 20), Vec2C(4, 50));
    EXPECT_EQ(box.width(), -6.0f);
    EXPECT_EQ(box.height(), 30.0f);
    EXPECT_EQ(Rect2C().min, Vec2C(0, 0));
    EXPECT_EQ(-Vec2C(1, -2) * 2.0f, Vec2C(-2, 4));
}

}  // namespace
