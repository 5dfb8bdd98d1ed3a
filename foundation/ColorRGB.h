#pragma once

namespace Vesk {

// Three 32-bit floats r, g, b, nominally in [0, 1]; nothing clamps them, so lighting sums may
// overshoot until they reach OpenGL.
struct ColorRGB {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;

    constexpr ColorRGB() = default;
    constexpr ColorRGB(float r_, float g_, float b_) : r(r_), g(g_), b(b_) {}

    constexpr float& operator[](int i) { return i == 0 ? r : (i == 1 ? g : b); }
    constexpr float operator[](int i) const { return i == 0 ? r : (i == 1 ? g : b); }

    constexpr ColorRGB operator+(const ColorRGB& c) const { return {r + c.r, g + c.g, b + c.b}; }
    constexpr ColorRGB operator-(const ColorRGB& c) const { return {r - c.r, g - c.g, b - c.b}; }
    // Component product: a light's colour filtered by a material's.
    constexpr ColorRGB operator*(const ColorRGB& c) const { return {r * c.r, g * c.g, b * c.b}; }
    constexpr ColorRGB operator*(float s) const { return {r * s, g * s, b * s}; }
    constexpr ColorRGB& operator+=(const ColorRGB& c) { r += c.r; g += c.g; b += c.b; return *this; }
    constexpr ColorRGB& operator*=(float s) { r *= s; g *= s; b *= s; return *this; }
    constexpr bool operator==(const ColorRGB&) const = default;
};

constexpr ColorRGB operator*(float s, const ColorRGB& c) { return c * s; }
constexpr ColorRGB Lerp(const ColorRGB& a, const ColorRGB& b, float t) { return a + (b - a) * t; }

static_assert(sizeof(ColorRGB) == 12);

} // namespace Vesk
