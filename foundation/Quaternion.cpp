/*
 * Converts quaternions to and from axis-angle and rotation matrices, and interpolates them on the
 * unit sphere. The formulas expect unit quaternions, and nothing here normalises. Slerp and Squad
 * both come down to SlerpExtraSpins. Where a sine in a denominator could vanish near a zero angle,
 * the code switches to the limit value.
 */
#include "foundation/Quaternion.h"

#include <algorithm>
#include <cmath>

namespace Vesk {

namespace {

// acos with its argument clamped, so rounding just past +-1 gives 0 or pi instead of NaN.
float ClampedAcos(float c)
{
    if (c <= -1.0f)
        return static_cast<float>(Math::Pi);
    if (c >= 1.0f)
        return 0.0f;
    return std::acos(c);
}

} // namespace

Quaternion Quaternion::FromAxisAngle(const Vector3& axis, float angle)
{
    const float h = 0.5f * angle;
    const float s = std::sin(h);
    return {std::cos(h), s * axis.x, s * axis.y, s * axis.z};
}

Quaternion Quaternion::FromRotationMatrix(const Matrix3& r)
{
    const auto& m = r.m;
    const float trace = m[0][0] + m[1][1] + m[2][2];
    // For a rotation the trace is 4w^2 - 1, so a positive one means |w| > 1/2 and the divisor s is
    // above 1. The identity has trace 3, s = 2 and gives w = 1.
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f);  // 2w
        const float k = 0.5f / s;
        return {0.5f * s, (m[2][1] - m[1][2]) * k, (m[0][2] - m[2][0]) * k, (m[1][0] - m[0][1]) * k};
    }
    // Build from the largest diagonal element, whose component is then far from zero.
    int i = 0;
    if (m[1][1] > m[0][0])
        i = 1;
    if (m[2][2] > m[i][i])
        i = 2;
    // Cyclic order keeps the sign of the w term right for each i. A half turn about y, with
    // diagonal (-1, 1, -1), picks i = 1 and s = 2, giving y = 1 and w = 0.
    const int j = (i + 1) % 3;
    const int k = (i + 2) % 3;
    const float s = std::sqrt(m[i][i] - m[j][j] - m[k][k] + 1.0f);
    const float f = 0.5f / s;
    float v[3];
    v[i] = 0.5f * s;
    v[j] = (m[j][i] + m[i][j]) * f;
    v[k] = (m[k][i] + m[i][k]) * f;
    return {(m[k][j] - m[j][k]) * f, v[0], v[1], v[2]};
}

void Quaternion::ToAxisAngle(Vector3& axis, float& angle) const
{
    const float s = x * x + y * y + z * z;
    if (s > 0.0f) {
        angle = 2.0f * ClampedAcos(w);
        const float inv = 1.0f / std::sqrt(s);
        axis = {x * inv, y * inv, z * inv};
    } else {
        angle = 0.0f;
        axis = Vector3::UnitX();
    }
}

Quaternion Quaternion::Log() const
{
    if (std::fabs(w) < 1.0f) {
        const float a = ClampedAcos(w);
        const float s = std::sin(a);
        if (std::fabs(s) >= Math::Epsilon) {
            const float k = a / s;
            return {0.0f, k * x, k * y, k * z};
        }
    }
    return {0.0f, x, y, z};
}

Quaternion Quaternion::Exp() const
{
    const float a = std::sqrt(x * x + y * y + z * z);
    const float s = std::sin(a);
    // At a = 0 the quotient would be 0 / 0; its limit there is 1.
    const float k = std::fabs(s) >= Math::Epsilon ? s / a : 1.0f;
    return {std::cos(a), k * x, k * y, k * z};
}

Quaternion Quaternion::Slerp(float t, const Quaternion& p, const Quaternion& q)
{
    return SlerpExtraSpins(t, p, q, 0);
}

Quaternion Quaternion::SlerpExtraSpins(float t, const Quaternion& p, const Quaternion& q, int spins)
{
    const float a = ClampedAcos(p.Dot(q));
    // Equal ends return p whatever the spins, before the division by sin(a).
    if (std::fabs(a) < Math::Epsilon)
        return p;
    // A spin adds pi here, which is a full turn of the rotation. With an odd count t = 1 ends on
    // -q, the same rotation as q.
    const float phase = static_cast<float>(Math::Pi) * static_cast<float>(spins) * t;
    const float inv = 1.0f / std::sin(a);
    return p * (std::sin((1.0f - t) * a - phase) * inv) + q * (std::sin(t * a + phase) * inv);
}

Quaternion Quaternion::Squad(float t, const Quaternion& p, const Quaternion& a, const Quaternion& b,
                             const Quaternion& q, int spins)
{
    // The blend weight is 0 at t = 0 and t = 1, so the curve meets p and q there, and peaks at 0.5
    // halfway.
    return Slerp(2.0f * t * (1.0f - t), SlerpExtraSpins(t, p, q, spins), SlerpExtraSpins(t, a, b, spins));
}

} // namespace Vesk
