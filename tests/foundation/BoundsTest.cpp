/*
 * Checks bounding spheres and planes, mostly against tables of values worked out by hand. The
 * sphere tests cover building from points, transforming, merging and a ray test. Merging is tested
 * twice: once for known results, and once against a plain reference formula on many pairs close to
 * the edge of containment, where rounding could change the answer. The plane test ties the stored
 * constant, the signed distance and the reported side together.
 */
#include "foundation/BoundingSphere.h"
#include "foundation/Plane.h"
#include "tests/foundation/Near.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace Vesk {
namespace {

using Testing::Near;

TEST(BoundingSphereTest, ContainPointsUsesTheBoxMiddle)
{
    const Vector3 square[] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
    // The x values average 2.875, while their box runs from 0 to 10 with its middle at 5, so the
    // two ways of choosing a centre give different results.
    const Vector3 skewed[] = {{0, 0, 0}, {10, 0, 0}, {1, 0, 0}, {0.5f, 0, 0}};
    const Vector3 single[] = {{3, -1, 2}};
    // A count of zero or less, or a null array, has to give the default sphere, which the last
    // three rows expect.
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
    // The centre (1, 0, 0) is scaled to (3, 0, 0), turned to (0, 3, 0) and then moved to (0, 3,
    // 5). Translating before scaling would give a z of 15. The radius only scales, 2 * 3 = 6.
    BoundingSphere t = s.TransformBy(quarterZ, {0, 0, 5}, 3);
    EXPECT_TRUE(Near(t.center, {0, 3, 5}));
    EXPECT_FLOAT_EQ(t.radius, 6);
    // A negative scale mirrors the centre, but the radius takes its magnitude: 2 * 2 = 4, never
    // -4.
    t = s.TransformBy(Matrix3::Identity(), {}, -2);
    EXPECT_TRUE(Near(t.center, {-2, 0, 0}));
    EXPECT_FLOAT_EQ(t.radius, 4);
}

TEST(BoundingSphereTest, MergeContainsBothAndIsTight)
{
    const BoundingSphere big({0, 0, 0}, 5);
    // If neither sphere holds the other, the result spans both far sides. With unit spheres 4
    // apart the radius is (4 + 1 + 1) / 2 = 3, and the centre moves 3 - 1 = 2 from a towards b.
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
        // A part lies inside the merged sphere when the distance between centres is at most the
        // difference of the radii. Both sides are squared, and the slack of 1e-5 leaves room for
        // rounding when the radii are equal.
        for (const BoundingSphere& part : {c.a, c.b})
            EXPECT_LE(m.center.SquaredDistance(part.center), (m.radius - part.radius + 1e-5f) * (m.radius - part.radius + 1e-5f));
    }
}

// Containment is first told without the root; the answer must be the one the root gives, also
// just inside the boundary, for rooms near the smallest and largest floats, and for infinities.
TEST(BoundingSphereTest, MergeGivesWhatTheDistanceGivesNearContainment)
{
    // The reference takes the root first and tests a before b, so a is returned when each contains
    // the other. At distance 0 one of the two tests holds for any ordinary radii, so the division
    // below is not reached with a zero distance.
    const auto byDistance = [](const BoundingSphere& a, const BoundingSphere& b) {
        const Vector3 d = b.center - a.center;
        const float distance = d.Length();
        if (distance + b.radius <= a.radius) return a;
        if (distance + a.radius <= b.radius) return b;
        const float radius = 0.5f * (distance + a.radius + b.radius);
        return BoundingSphere(a.center + d * ((radius - a.radius) / distance), radius);
    };
    const float inf = std::numeric_limits<float>::infinity();
    // The last two rows have squares outside the normal float range: 1e-20 squared is 1e-40, below
    // the smallest normal value of about 1.2e-38, and the room 3e19 - 1e19 = 2e19 squares to 4e38,
    // above the largest of about 3.4e38.
    std::vector<std::pair<BoundingSphere, BoundingSphere>> pairs = {
        {{{0, 0, 0}, inf}, {{1, 2, 3}, 1}},
        {{{0, 0, 0}, inf}, {{1, 2, 3}, inf}},
        {{{0, 0, 0}, 5}, {{inf, 0, 0}, 1}},
        {{{0, 0, 0}, 1e-19f}, {{1e-20f, 0, 0}, 0}},
        {{{0, 0, 0}, 3e19f}, {{1e19f, 0, 0}, 1e19f}},
    };
    // Distances stepping across the edge of containment, in units of the last place of the room.
    for (float room : {1e-17f, 1e-3f, 1.0f, 3.0f, 1e6f, 1e18f}) {
        // Room is the difference of the radii, the farthest the inner centre may move. For a room
        // of 1 the distance runs from about 0.9999936 to 1.0000064, crossing the edge in the
        // middle.
        for (float shift = -64; shift <= 64; ++shift) {
            const float distance = room + shift * room * 1e-7f;
            // The factors 0.6 and 0.8 form a unit direction, since 0.36 + 0.64 = 1, so the length
            // has to be computed from two axes.
            pairs.push_back({{{0, 0, 0}, room + 0.25f}, {{distance * 0.6f, distance * 0.8f, 0}, 0.25f}});
            pairs.push_back({{{1, -2, 0.5f}, 2 * room}, {{1 + distance, -2, 0.5f}, room}});
        }
    }
    for (const auto& [a, b] : pairs) {
        const BoundingSphere got = MergeSpheres(a, b), want = byDistance(a, b);
        // Equality is exact because a tolerance would hide a wrong containment answer at the edge.
        // NaN never equals itself, so two NaN results count as agreement; the row with a centre at
        // infinity produces them.
        EXPECT_TRUE(got.center == want.center || (std::isnan(got.center.x) && std::isnan(want.center.x)))
            << a.radius << " " << b.center.x;
        EXPECT_TRUE(got.radius == want.radius || (std::isnan(got.radius) && std::isnan(want.radius))) << a.radius;
    }
}

TEST(BoundingSphereTest, RayTestIsAHalfLine)
{
    const BoundingSphere s({0, 0, 0}, 1);
    // Directions need not have unit length, and touching counts as a hit: a line at y = 1 meets
    // the unit sphere, one at 1.001 does not. The start point belongs to the ray, so leaving from
    // the surface still hits. A zero direction from outside is a miss.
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
    // The constant is the normal's dot product with a point on the plane, here 2. The signed
    // distance subtracts it, so (5, -3, 3) gives 3 - 2 = 1.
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
    // Points on one line have a zero cross product, and the normal must stay zero and not turn
    // into NaN.
    EXPECT_EQ(Plane::FromPoints({0, 0, 0}, {1, 1, 1}, {2, 2, 2}).normal, Vector3());
}

} // namespace
} // namespace Vesk
