/*
 * Builds, combines and applies 2D affine maps. Each setter overwrites the whole matrix, so a
 * second setter call discards the first; to combine rotation, scale and translation, multiply
 * separate maps.
 */
#include "kit/core/KitValueTypes.h"

#include <cmath>

Xform2C& Xform2C::set_identity()
{
    *this = Xform2C();
    m[0][0] = m[1][1] = 1.0f;
    return *this;
}

// A quarter turn takes (1, 0) to (0, 1), up to rounding.
Xform2C& Xform2C::set_rot(float radians)
{
    const float c = std::cos(radians), s = std::sin(radians);
    *this = Xform2C();
    m[0][0] = c;  m[0][1] = s;
    m[1][0] = -s; m[1][1] = c;
    return *this;
}

Xform2C& Xform2C::set_trans(const Vec2C& t)
{
    set_identity();
    m[2][0] = t.x;
    m[2][1] = t.y;
    return *this;
}

Xform2C& Xform2C::set_scale(const Vec2C& s)
{
    *this = Xform2C();
    m[0][0] = s.x;
    m[1][1] = s.y;
    return *this;
}

Xform2C Xform2C::operator*(const Xform2C& b) const
{
    // Homogeneous 3x3 product with the implied third column (0, 0, 1).
    Xform2C r;
    for (int i = 0; i < 3; ++i) {
        // Only the translation row has a 1 in the third column, so b's translation is added there
        // and not to the linear part.
        const float w = (i == 2) ? 1.0f : 0.0f;
        for (int j = 0; j < 2; ++j)
            r.m[i][j] = m[i][0] * b.m[0][j] + m[i][1] * b.m[1][j] + w * b.m[2][j];
    }
    return r;
}

Vec2C Xform2C::transform(const Vec2C& p) const
{
    return {p.x * m[0][0] + p.y * m[1][0] + m[2][0], p.x * m[0][1] + p.y * m[1][1] + m[2][1]};
}

bool operator==(const Xform2C& a, const Xform2C& b)
{
    // Exact comparison without tolerance.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j)
            if (a.m[i][j] != b.m[i][j])
                return false;
    return true;
}
