#pragma once

#include "foundation/MathConstants.h"

#include <cmath>

namespace Vesk {

// Three 32-bit floats, laid out x, y, z so arrays of them can be handed to OpenGL and streams as is.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    constexpr float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    constexpr Vector3 operator+(const Vector3& v) const { return {x + v.x, y + v.y, z + v.z}; }
    constexpr Vector3 operator-(const Vector3& v) const { return {x - v.x, y - v.y, z - v.z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3& operator+=(const Vector3& v) { x += v.x; y += v.y; z += v.z; return *this; }
    constexpr Vector3& operator-=(const Vector3& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
    constexpr Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr bool operator==(const Vector3&) const = default;

    constexpr float Dot(const Vector3& v) const { return x * v.x + y * v.y + z * v.z; }
    // Right-handed: X.Cross(Y) is Z.
    constexpr Vector3 Cross(const Vector3& v) const
    {
        return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x};
    }
    constexpr float SquaredLength() const { return Dot(*this); }
    float Length() const { return std::sqrt(SquaredLength()); }
    constexpr float SquaredDistance(const Vector3& v) const { return (*this - v).SquaredLength(); }

    // Scales to unit length and returns the length it had. A vector no longer than the tolerance
    // has no direction to keep and is left unchanged.
    float Normalize(float tolerance = Math::ZeroTolerance)
    {
        const float length = Length();
        if (length > tolerance) {
            x /= length;
            y /= length;
            z /= length;
        }
        return length;
    }
    Vector3 Normalized(float tolerance = Math::ZeroTolerance) const
    {
        Vector3 v = *this;
        v.Normalize(tolerance);
        return v;
    }
    Vector3 UnitCross(const Vector3& v) const { return Cross(v).Normalized(); }

    static constexpr Vector3 Zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 UnitX() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 UnitY() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vector3 UnitZ() { return {0.0f, 0.0f, 1.0f}; }
};

constexpr Vector3 operator*(float s, const Vector3& v) { return v * s; }
constexpr Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }

static_assert(sizeof(Vector3) == 12);

} // namespace Vesk
