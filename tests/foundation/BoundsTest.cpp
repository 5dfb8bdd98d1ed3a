#include "foundation/BoundingSphere.h"
#include "foundation/Plane.h"
#include "tests/foundation/Near.h"

#include <gtest/gtest.h>

namespace Vesk {
namespace {

using Testing::Near;

TEST(BoundingSphereTest, ContainPointsUsesTheBoxMiddle)
{
    const Vector3 square[] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
    const Vector3 skewed[] = {{0, 0, 0}, {10, 0, 0}, {1, 0, 0}, {0.5f, 0, 0}};
    const Vector3 single[] = {{3, -1, 2}};
    struct Case {
        int count;
        const Vector3* points;
        BoundingSphere expected;
    } cases[] = {
        {4, square, {{1, 1, 0}, std::sqrt(2.0f)}},
        // The middle of the box, not the mean of the points.
        {4, skewed, {{5, 0, 0}, 5}},
        {1, single, {{3, -1, 2}, 0}},
        {0, square, {}},
        {-3, square, {}},
        {2, nullptr, {}},
    };
    for (const auto& c : cases) {
        const BoundingSphere s = BoundingSphere::ContainPoints(c.count, c.points);
        EXPECT_TRUE(Near(s.center, c.expected.center)) << c.count;
        EXPECT_FLOAT_EQ(s.radius, c.expected.radius) << c.count;
    }
}

TEST(BoundingSphereTest, TransformScalesRotatesThenTranslates)
{
    const BoundingSphere s({1, 0, 0}, 2);
    const Matrix3 quarterZ = Matrix3::FromAxisAngle(Vector3::UnitZ(), 1.57079632679f);
    BoundingSphere t = s.TransformBy(quarterZ, {0, 0, 5}, 3);
    EXPECT_TRUE(Near(t.center, {0, 3, 5}));
    EXPECT_FLOAT_EQ(t.radius, 6);
    t = s.TransformBy(Matrix3::Identity(), {}, -2);
    EXPECT_TRUE(Near(t.center, {-2, 0, 0}));
    EXPECT_FLOAT_EQ(t.radius, 4);
}

TEST(BoundingSphereTest, MergeContainsBothAndIsTight)
{
    const BoundingSphere big({0, 0, 0}, 5);
    struct Case {
        BoundingSphere a, b, expected;
    } cases[] = {
        {big, {{1, 1, 0}, 1}, big},                      // b inside a
        {{{1, 1, 0}, 1}, big, big},                      // a inside b
        {big, big, big},
        {{{0, 0, 0}, 0}, {{0, 0, 0}, 0}, {{0, 0, 0}, 0}},
        {{{0, 0, 0}, 1}, {{4, 0, 0}, 1}, {{2, 0, 0}, 3}},
        {{{0, 0, 0}, 1}, {{0, 6, 0}, 3}, {{0, 4, 0}, 5}},  // a touches b's far side from the inside
        {{{0, 0, 0}, 0}, {{0, 0, 3}, 1}, {{0, 0, 2}, 2}},  // an empty bound still counts its centre
        {{{2, 0, 0}, 1}, {{2, 0, 0}, 3}, {{2, 0, 0}, 3}},  // same centre
    };
    for (const auto& c : cases) {
        const BoundingSphere m = MergeSpheres(c.a, c.b);
        EXPECT_TRUE(Near(m.center, c.expected.center)) << c.expected.radius;
        EXPECT_NEAR(m.radius, c.expected.radius, 1e-5f);
        for (const BoundingSphere& part : {c.a, c.b})
            EXPECT_LE(m.center.SquaredDistance(part.center), (m.radius - part.radius + 1e-5f) * (m.radius - part.radius + 1e-5f));
    }
}

TEST(BoundingSphereTest, RayTestIsAHalfLine)
{
    const BoundingSphere s({0, 0, 0}, 1);
    struct Case {
        const char* name;
        Vector3 origin, direction;
        bool hit;
    } cases[] = {
        {"through the centre", {-5, 0, 0}, {1, 0, 0}, true},
        {"long direction", {-5, 0, 0}, {100, 0, 0}, true},
        {"short direction", {-5, 0.5f, 0}, {1e-3f, 0, 0}, true},
        {"tangent", {-5, 1, 0}, {1, 0, 0}, true},
        {"just past the edge", {-5, 1.001f, 0}, {1, 0, 0}, false},
        {"pointing away", {-5, 0, 0}, {-1, 0, 0}, false},
        {"sphere behind", {5, 0, 0}, {1, 1, 0}, false},
        {"from inside", {0.5f, 0, 0}, {1, 0, 0}, true},
        {"from the surface outward", {1, 0, 0}, {1, 0, 0}, true},
        {"sideways past", {0, 5, 0}, {1, 0, 0}, false},
        {"no direction", {0, 5, 0}, {0, 0, 0}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RayIntersectsSphere(c.origin, c.direction, s), c.hit) << c.name;
}

TEST(PlaneTest, SidesFollowTheNormal)
{
    // Counter-clockwise seen from +z: the normal points up.
    const Plane p = Plane::FromPoints({0, 0, 2}, {1, 0, 2}, {0, 1, 2});
    EXPECT_TRUE(Near(p.normal, Vector3::UnitZ()));
    EXPECT_FLOAT_EQ(p.constant, 2.0f);
    struct Case {
        Vector3 point;
        float distance;
        int side;
    } cases[] = {
        {{5, -3, 3}, 1, 1},
        {{0, 0, 2}, 0, 0},
        {{0, 0, -1}, -3, -1},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(p.DistanceTo(c.point), c.distance);
        EXPECT_EQ(p.WhichSide(c.point), c.side);
    }
    EXPECT_EQ(Plane(Vector3::UnitX(), Vector3(3, 9, 9)).constant, 3.0f);
    EXPECT_EQ(Plane::FromPoints({0, 0, 0}, {1, 1, 1}, {2, 2, 2}).normal, Vector3());
}

} // namespace
} // namespace Vesk
