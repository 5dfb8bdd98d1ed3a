#pragma once

#include "foundation/Matrix3.h"
#include "foundation/Vector3.h"

namespace Vesk {

// Stored w, x, y, z (scalar first), in memory and in streams. The default is all zeros, which
// the engine keeps as "no rotation": ToRotationMatrix maps it to the identity.
struct Quaternion {
    float w = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float w_, float x_, float y_, float z_) : w(w_), x(x_), y(y_), z(z_) {}

    static constexpr Quaternion Identity() { return {1.0f, 0.0f, 0.0f, 0.0f}; }
    // (cos(angle/2), sin(angle/2) axis) for a unit axis; the axis is taken as given.
    static Quaternion FromAxisAngle(const Vector3& axis, float angle);
    // The unit quaternion of a rotation matrix, the inverse of ToRotationMatrix for a rotation.
    static Quaternion FromRotationMatrix(const Matrix3& rotation);

    constexpr Quaternion operator+(const Quaternion& q) const { return {w + q.w, x + q.x, y + q.y, z + q.z}; }
    constexpr Quaternion operator-(const Quaternion& q) const { return {w - q.w, x - q.x, y - q.y, z - q.z}; }
    constexpr Quaternion operator*(float s) const { return {w * s, x * s, y * s, z * s}; }
    constexpr Quaternion operator-() const { return {-w, -x, -y, -z}; }
    // Hamilton product: (p * q) rotates by q first, then by p.
    constexpr Quaternion operator*(const Quaternion& q) const
    {
        return {w * q.w - x * q.x - y * q.y - z * q.z,
                w * q.x + x * q.w + y * q.z - z * q.y,
                w * q.y + y * q.w + z * q.x - x * q.z,
                w * q.z + z * q.w + x * q.y - y * q.x};
    }
    constexpr bool operator==(const Quaternion&) const = default;

    constexpr float Dot(const Quaternion& q) const { return w * q.w + x * q.x + y * q.y + z * q.z; }
    constexpr float SquaredNorm() const { return Dot(*this); }
    constexpr Quaternion Conjugate() const { return {w, -x, -y, -z}; }
    // Conjugate over the squared norm; a quaternion with no positive norm gives all zeros, so the
    // zero default stays the zero default.
    constexpr Quaternion Inverse() const
    {
        const float n = SquaredNorm();
        return n > 0.0f ? Conjugate() * (1.0f / n) : Quaternion();
    }
    constexpr Quaternion Multiply(const Quaternion& q) const { return *this * q; }
    constexpr Quaternion Negate() const { return -*this; }

    // The unit-quaternion formula applied as is, without normalising: a non-unit quaternion gives
    // a scaled, sheared matrix, and the zero quaternion the identity.
    constexpr Matrix3 ToRotationMatrix() const
    {
        return {1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y - w * z), 2.0f * (x * z + w * y),
                2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z - w * x),
                2.0f * (x * z - w * y), 2.0f * (y * z + w * x), 1.0f - 2.0f * (x * x + y * y)};
    }
    // Angle 2 acos(w) (clamped) and the unit vector part; a quaternion with no vector part gives
    // angle 0 about (1, 0, 0).
    void ToAxisAngle(Vector3& axis, float& angle) const;

    // Log of a unit quaternion: (0, (a / sin a) v) with a = acos(w); (0, v) where sin a vanishes.
    Quaternion Log() const;
    // Exp of a pure quaternion: (cos a, (sin a / a) v) with a = |v|; v kept where sin a vanishes.
    Quaternion Exp() const;

    // Spherical interpolation from p (t = 0) to q (t = 1). No sign flip for a negative dot
    // product: callers that want the short arc align their keys first.
    static Quaternion Slerp(float t, const Quaternion& p, const Quaternion& q);
    // Slerp with n extra full spins along the way.
    static Quaternion SlerpExtraSpins(float t, const Quaternion& p, const Quaternion& q, int spins);
    // Spherical cubic through p and q with inner controls a and b.
    static Quaternion Squad(float t, const Quaternion& p, const Quaternion& a, const Quaternion& b,
                            const Quaternion& q, int spins);
};

constexpr Quaternion operator*(float s, const Quaternion& q) { return q * s; }

static_assert(sizeof(Quaternion) == 16);

} // namespace Vesk
