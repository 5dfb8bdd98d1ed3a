/*
 * Checks the arithmetic of the vector and colour types against values worked out by hand. The
 * larger checks are tables walked by a loop that prints the failing input. Most results are exact
 * in a float and compared with ==, while normalized 3D vectors go through Near, since a quotient
 * such as 3/5 is rounded.
 */
#include "foundation/ColorRGB.h"
#include "foundation/Vector2.h"
#include "foundation/Vector3.h"
#include "tests/foundation/Near.h"

#include <gtest/gtest.h>

namespace Vesk {
namespace {

using Testing::Near;

// Swapping the operands flips the sign, and parallel vectors give zero. For (1,2,3) and (4,5,6)
// the components are 2*6-3*5 = -3, 3*4-1*6 = 6 and 1*5-2*4 = -3.
TEST(Vector3Test, CrossIsRightHanded)
{
    struct Case {
        Vector3 a, b, expected;
    } cases[] = {
        {Vector3::UnitX(), Vector3::UnitY(), Vector3::UnitZ()},
        {Vector3::UnitY(), Vector3::UnitZ(), Vector3::UnitX()},
        {Vector3::UnitZ(), Vector3::UnitX(), Vector3::UnitY()},
        {Vector3::UnitY(), Vector3::UnitX(), -Vector3::UnitZ()},
        {{1, 2, 3}, {4, 5, 6}, {-3, 6, -3}},
        {{1, 2, 3}, {2, 4, 6}, {0, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.a.Cross(c.b), c.expected) << c.a.x << "," << c.a.y << "," << c.a.z;
}

TEST(Vector3Test, NormalizeKeepsVectorsWithoutDirection)
{
    struct Case {
        Vector3 v;
        // A vector too short for this tolerance is left as it is, though its length is still
        // returned. That is why 1e-7 stays put with ZeroTolerance but becomes a unit vector with
        // 0.
        float tolerance;
        Vector3 expected;
        float length;
    } cases[] = {
        {{3, 4, 0}, Math::ZeroTolerance, {0.6f, 0.8f, 0}, 5},
        {{0, 0, -2}, Math::ZeroTolerance, {0, 0, -1}, 2},
        {{0, 0, 0}, Math::ZeroTolerance, {0, 0, 0}, 0},
        {{1e-7f, 0, 0}, Math::ZeroTolerance, {1e-7f, 0, 0}, 1e-7f},
        {{1e-7f, 0, 0}, 0.0f, {1, 0, 0}, 1e-7f},
    };
    for (const auto& c : cases) {
        // Normalize changes its object, so it runs on a copy and the row keeps the input for the
        // message.
        Vector3 v = c.v;
        EXPECT_FLOAT_EQ(v.Normalize(c.tolerance), c.length);
        EXPECT_TRUE(Near(v, c.expected)) << c.v.x << "," << c.v.y << "," << c.v.z;
        // Dividing the zero vector by its own length would be 0/0, which is NaN.
        EXPECT_FALSE(std::isnan(v.x));
    }
}

TEST(Vector3Test, ArithmeticAndLerp)
{
    const Vector3 a(1, 2, 3), b(-2, 0, 5);
    EXPECT_EQ(a + b, Vector3(-1, 2, 8));
    EXPECT_EQ(a - b, Vector3(3, 2, -2));
    EXPECT_EQ(2.0f * a, Vector3(2, 4, 6));
    EXPECT_FLOAT_EQ(a.Dot(b), 13.0f);
    EXPECT_FLOAT_EQ(a.SquaredDistance(b), 9 + 4 + 4);
    EXPECT_EQ(Lerp(a, b, 0.5f), Vector3(-0.5f, 1, 4));
    EXPECT_FLOAT_EQ(a[2], 3.0f);
}

TEST(Vector2Test, NormalizeAndDot)
{
    Vector2 v(0, -5);
    EXPECT_FLOAT_EQ(v.Normalize(), 5.0f);
    EXPECT_EQ(v, Vector2(0, -1));
    Vector2 zero;
    EXPECT_FLOAT_EQ(zero.Normalize(), 0.0f);
    EXPECT_EQ(zero, Vector2());
    EXPECT_FLOAT_EQ(Vector2(1, 2).Dot(Vector2(3, -4)), -5.0f);
    EXPECT_EQ(Lerp(Vector2(0, 0), Vector2(4, 8), 0.25f), Vector2(1, 2));
}

TEST(ColorRGBTest, ModulateScaleAndLerp)
{
    const ColorRGB light(1.0f, 0.5f, 0.25f), material(0.5f, 0.5f, 1.0f);
    EXPECT_EQ(light * material, ColorRGB(0.5f, 0.25f, 0.25f));
    EXPECT_EQ(light * 2.0f, ColorRGB(2.0f, 1.0f, 0.5f));
    EXPECT_EQ(Lerp(ColorRGB(), light, 0.5f), ColorRGB(0.5f, 0.25f, 0.125f));
}

} // namespace
} // namespace Vesk
