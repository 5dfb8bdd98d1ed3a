#pragma once

#include "foundation/MathConstants.h"

#include <cmath>

namespace Vesk {

// Two 32-bit floats, laid out x, y so arrays of them can be handed to OpenGL and streams as is.
struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    constexpr float& operator[](int i) { return i == 0 ? x : y; }
    constexpr float operator[](int i) const { return i == 0 ? x : y; }

    constexpr Vector2 operator+(const Vector2& v) const { return {x + v.x, y + v.y}; }
    constexpr Vector2 operator-(const Vector2& v) const { return {x - v.x, y - v.y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2& operator+=(const Vector2& v) { x += v.x; y += v.y; return *this; }
    constexpr Vector2& operator-=(const Vector2& v) { x -= v.x; y -= v.y; return *this; }
    constexpr Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
    constexpr bool operator==(const Vector2&) const = default;

    constexpr float Dot(const Vector2& v) const { return x * v.x + y * v.y; }
    constexpr float SquaredLength() const { return x * x + y * y; }
    float Length() const { return std::sqrt(SquaredLength()); }

    // Scales to unit length and returns the length it had. A vector no longer than the tolerance
    // has no direction to keep and is left unchanged.
    float Normalize(float tolerance = Math::ZeroTolerance)
    {
        const float length = Length();
        if (length > tolerance) {
            x /= length;
            y /= length;
        }
        return length;
    }
    Vector2 Normalized(float tolerance = Math::ZeroTolerance) const
    {
        Vector2 v = *this;
        v.Normalize(tolerance);
        return v;
    }
};

constexpr Vector2 operator*(float s, const Vector2& v) { return v * s; }
constexpr Vector2 Lerp(const Vector2& a, const Vector2& b, float t) { return a + (b - a) * t; }

static_assert(sizeof(Vector2) == 8);

} // namespace Vesk
