#pragma once
// Small value types shared by the kit's parameters, effects and viewport.

struct RgbaC {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;

    constexpr RgbaC() = default;
    constexpr RgbaC(float red, float green, float blue, float alpha) : r(red), g(green), b(blue), a(alpha) {}
    friend constexpr bool operator==(const RgbaC&, const RgbaC&) = default;
};

struct Vec2C {
    float x = 0.0f, y = 0.0f;

    constexpr Vec2C() = default;
    constexpr Vec2C(float vx, float vy) : x(vx), y(vy) {}

    constexpr Vec2C operator+(const Vec2C& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2C operator-(const Vec2C& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2C operator-() const { return {-x, -y}; }
    constexpr Vec2C operator*(float s) const { return {x * s, y * s}; }
    friend constexpr bool operator==(const Vec2C&, const Vec2C&) = default;
};

struct Vec3C {
    float x = 0.0f, y = 0.0f, z = 0.0f;

    constexpr Vec3C() = default;
    constexpr Vec3C(float vx, float vy, float vz) : x(vx), y(vy), z(vz) {}

    constexpr Vec3C operator+(const Vec3C& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3C operator-(const Vec3C& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3C operator-() const { return {-x, -y, -z}; }
    constexpr Vec3C operator*(float s) const { return {x * s, y * s, z * s}; }
    friend constexpr bool operator==(const Vec3C&, const Vec3C&) = default;
};

// An axis-aligned rectangle; width and height keep their sign, so an inverted box stays visible.
struct Rect2C {
    Vec2C min, max;

    constexpr Rect2C() = default;
    constexpr Rect2C(const Vec2C& lo, const Vec2C& hi) : min(lo), max(hi) {}
    constexpr Rect2C(float x0, float y0, float x1, float y1) : min(x0, y0), max(x1, y1) {}

    constexpr float width() const { return max.x - min.x; }
    constexpr float height() const { return max.y - min.y; }
    friend constexpr bool operator==(const Rect2C&, const Rect2C&) = default;
};

// A 2D affine map acting on row vectors: rows 0 and 1 are the linear part, row 2 the translation.
// In A * B a point is moved by A first, then by B. Zero at construction.
class Xform2C {
public:
    float m[3][2] = {{0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}};

    Xform2C& set_identity();
    Xform2C& set_rot(float radians);  // rows (cos, sin), (-sin, cos), (0, 0)
    Xform2C& set_trans(const Vec2C& t);
    Xform2C& set_trans(float x, float y) { return set_trans(Vec2C(x, y)); }
    Xform2C& set_scale(const Vec2C& s);
    Xform2C& set_scale(float sx, float sy) { return set_scale(Vec2C(sx, sy)); }

    Xform2C operator*(const Xform2C& b) const;
    Vec2C transform(const Vec2C& p) const;

    friend bool operator==(const Xform2C& a, const Xform2C& b);
};
