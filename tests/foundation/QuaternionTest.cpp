#include "foundation/Quaternion.h"
#include "tests/foundation/Near.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Vesk {
namespace {

using Testing::Near;
using Testing::SameRotation;

constexpr float Pi = 3.14159265358979f;

TEST(QuaternionTest, ToRotationMatrixDoesNotNormalise)
{
    const float h = std::sqrt(0.5f);
    struct Case {
        Quaternion q;
        Matrix3 expected;
    } cases[] = {
        {Quaternion(), Matrix3::Identity()},
        {Quaternion::Identity(), Matrix3::Identity()},
        {{h, 0, 0, h}, {0, -1, 0, 1, 0, 0, 0, 0, 1}},     // a quarter turn about z
        {{0, 1, 0, 0}, {1, 0, 0, 0, -1, 0, 0, 0, -1}},    // a half turn about x
        {{0, 2, 0, 0}, {1, 0, 0, 0, -7, 0, 0, 0, -7}},    // not unit: the formula as it stands
        {{2, 0, 0, 0}, Matrix3::Identity()},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(Near(c.q.ToRotationMatrix(), c.expected)) << c.q.w << " " << c.q.x;
}

// Rotations on every branch of the matrix-to-quaternion conversion: positive trace and each
// diagonal element the largest, down to half turns where the trace is -1.
struct AxisAngle {
    Vector3 axis;
    float angle;
};
const AxisAngle Rotations[] = {
    {Vector3::UnitX(), 0.0f},
    {Vector3::UnitZ(), 0.5f},
    {Vector3(1, -2, 2) * (1.0f / 3.0f), 1.2f},
    {Vector3::UnitX(), Pi},
    {Vector3::UnitY(), Pi},
    {Vector3::UnitZ(), Pi},
    {Vector3(0, 0.6f, -0.8f), 2.9f},
    {Vector3(0.8f, 0, 0.6f), -2.5f},
    {Vector3(1, 1, 1) * (1.0f / std::sqrt(3.0f)), 3.0f},
};

TEST(QuaternionTest, MatrixRoundTrip)
{
    for (const auto& r : Rotations) {
        const Matrix3 m = Matrix3::FromAxisAngle(r.axis, r.angle);
        const Quaternion q = Quaternion::FromAxisAngle(r.axis, r.angle);
        EXPECT_TRUE(Near(q.ToRotationMatrix(), m)) << r.angle;
        const Quaternion back = Quaternion::FromRotationMatrix(m);
        EXPECT_TRUE(SameRotation(back, q)) << r.angle;
        EXPECT_NEAR(back.SquaredNorm(), 1.0f, 1e-5f);
    }
}

TEST(QuaternionTest, ProductComposesRotations)
{
    for (const auto& a : Rotations) {
        for (const auto& b : Rotations) {
            const Quaternion p = Quaternion::FromAxisAngle(a.axis, a.angle);
            const Quaternion q = Quaternion::FromAxisAngle(b.axis, b.angle);
            EXPECT_TRUE(Near((p * q).ToRotationMatrix(), p.ToRotationMatrix() * q.ToRotationMatrix()));
        }
    }
}

TEST(QuaternionTest, InverseKeepsZeroAndDividesByNorm)
{
    EXPECT_EQ(Quaternion().Inverse(), Quaternion());
    EXPECT_EQ(Quaternion(2, 0, 0, 0).Inverse(), Quaternion(0.5f, 0, 0, 0));
    const Quaternion q(1, 2, -1, 3);
    EXPECT_TRUE(Near(q * q.Inverse(), Quaternion::Identity()));
    EXPECT_TRUE(Near(q.Inverse(), Quaternion(1, -2, 1, -3) * (1.0f / 15.0f)));
}

TEST(QuaternionTest, AxisAngleBothWays)
{
    struct Case {
        Quaternion q;
        Vector3 axis;
        float angle;
    } cases[] = {
        {Quaternion::FromAxisAngle(Vector3::UnitY(), 1.0f), Vector3::UnitY(), 1.0f},
        {{0, 0, 0, 2}, Vector3::UnitZ(), Pi},
        {Quaternion::Identity(), Vector3::UnitX(), 0.0f},
        {Quaternion(), Vector3::UnitX(), 0.0f},
        {{1.5f, 0, 1, 0}, Vector3::UnitY(), 0.0f},    // w past 1 clamps to angle 0
        {{-1.5f, 0, 1, 0}, Vector3::UnitY(), 2 * Pi}, // and past -1 to a full turn
    };
    for (const auto& c : cases) {
        Vector3 axis;
        float angle = -1;
        c.q.ToAxisAngle(axis, angle);
        EXPECT_TRUE(Near(axis, c.axis)) << c.q.w;
        EXPECT_NEAR(angle, c.angle, 1e-5f) << c.q.w;
    }
}

TEST(QuaternionTest, LogAndExpAreInverse)
{
    struct Case {
        Quaternion q;
        Quaternion log;
    } cases[] = {
        {Quaternion::FromAxisAngle(Vector3::UnitX(), 1.0f), {0, 0.5f, 0, 0}},
        {Quaternion::FromAxisAngle(Vector3(0, 0.6f, 0.8f), -2.0f), {0, 0, -0.6f, -0.8f}},
        {Quaternion::Identity(), {0, 0, 0, 0}},
        {{0, 0, 0, 1}, {0, 0, 0, Pi / 2}},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(Near(c.q.Log(), c.log)) << c.q.w;
        EXPECT_TRUE(Near(c.log.Exp(), c.q)) << c.q.w;
    }
    // Where sin a vanishes the vector part passes through unchanged.
    EXPECT_EQ(Quaternion(2, 1, 2, 3).Log(), Quaternion(0, 1, 2, 3));
    EXPECT_EQ(Quaternion(0, 0, 0, 0).Exp(), Quaternion::Identity());
}

TEST(QuaternionTest, SlerpFollowsTheArcAsGiven)
{
    const Quaternion p = Quaternion::Identity();
    const Quaternion quarterZ = Quaternion::FromAxisAngle(Vector3::UnitZ(), Pi / 2);
    struct Case {
        float t;
        Quaternion q;
        Quaternion expected;
    } cases[] = {
        {0.0f, quarterZ, p},
        {1.0f, quarterZ, quarterZ},
        {0.5f, quarterZ, Quaternion::FromAxisAngle(Vector3::UnitZ(), Pi / 4)},
        // -q is the same rotation, but no sign flip is made: the long way round, -135 degrees
        // at the halfway point of -270.
        {0.5f, -quarterZ, Quaternion::FromAxisAngle(Vector3::UnitZ(), -3 * Pi / 4)},
        {0.3f, p, p},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(Near(Quaternion::Slerp(c.t, p, c.q), c.expected)) << c.t;
}

TEST(QuaternionTest, ExtraSpinsAddHalfTurnsOfTheQuaternionArc)
{
    const Quaternion p = Quaternion::Identity();
    const Quaternion q = Quaternion::FromAxisAngle(Vector3::UnitZ(), Pi / 2);
    // The arc from p to q spans pi/4; one extra spin adds pi, so at t the quaternion is at
    // t (pi/4 + pi) along the same great circle: a rotation of twice that about z.
    for (float t : {0.0f, 0.25f, 0.5f, 1.0f}) {
        const float arc = t * (Pi / 4 + Pi);
        EXPECT_TRUE(Near(Quaternion::SlerpExtraSpins(t, p, q, 1), Quaternion(std::cos(arc), 0, 0, std::sin(arc))))
            << t;
    }
    EXPECT_TRUE(Near(Quaternion::SlerpExtraSpins(0.4f, p, q, 0), Quaternion::Slerp(0.4f, p, q)));
}

TEST(QuaternionTest, SquadMeetsItsEndsAndReducesToSlerp)
{
    const Quaternion p = Quaternion::FromAxisAngle(Vector3::UnitX(), 0.2f);
    const Quaternion q = Quaternion::FromAxisAngle(Vector3::UnitY(), 1.1f);
    const Quaternion a = Quaternion::FromAxisAngle(Vector3::UnitZ(), 0.5f);
    const Quaternion b = Quaternion::FromAxisAngle(Vector3(0, 0.6f, 0.8f), 0.9f);
    EXPECT_TRUE(Near(Quaternion::Squad(0.0f, p, a, b, q, 0), p));
    EXPECT_TRUE(Near(Quaternion::Squad(1.0f, p, a, b, q, 0), q));
    // With the controls on the ends, both inner slerps agree and squad is a slerp.
    for (float t : {0.25f, 0.5f, 0.75f})
        EXPECT_TRUE(Near(Quaternion::Squad(t, p, p, q, q, 0), Quaternion::Slerp(t, p, q), 1e-4f)) << t;
}

} // namespace
} // namespace Vesk
