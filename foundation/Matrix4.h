#pragma once

#include "foundation/Matrix3.h"
#include "foundation/Quaternion.h"
#include "foundation/Vector3.h"

namespace Vesk {

// Row-major 4x4 of 32-bit floats, m[row][col], acting on column vectors: an affine matrix keeps
// its translation in the last column and (0, 0, 0, 1) in the last row. OpenGL gets the transpose.
struct Matrix4 {
    float m[4][4] = {};

    constexpr Matrix4() = default;
    constexpr Matrix4(float m00, float m01, float m02, float m03,
                      float m10, float m11, float m12, float m13,
                      float m20, float m21, float m22, float m23,
                      float m30, float m31, float m32, float m33)
        : m{{m00, m01, m02, m03}, {m10, m11, m12, m13}, {m20, m21, m22, m23}, {m30, m31, m32, m33}}
    {
    }

    static constexpr Matrix4 Identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

    constexpr float& operator()(int row, int col) { return m[row][col]; }
    constexpr float operator()(int row, int col) const { return m[row][col]; }
    const float* Data() const { return &m[0][0]; }

    constexpr Matrix4 operator*(const Matrix4& b) const
    {
        Matrix4 p;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                p.m[r][c] = m[r][0] * b.m[0][c] + m[r][1] * b.m[1][c] + m[r][2] * b.m[2][c] +
                            m[r][3] * b.m[3][c];
        return p;
    }
    constexpr bool operator==(const Matrix4&) const = default;

    constexpr Matrix4 Transpose() const
    {
        Matrix4 t;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                t.m[c][r] = m[r][c];
        return t;
    }
    // The point (v, 1) through an affine matrix; the last row is not read.
    constexpr Vector3 TransformPoint(const Vector3& v) const { return TransformVector(v) + GetTranslation(); }
    // The direction (v, 0) through the upper 3x3 block; translation does not apply.
    constexpr Vector3 TransformVector(const Vector3& v) const
    {
        return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
                m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
    }
    constexpr Matrix3 GetUpper3x3() const
    {
        return {m[0][0], m[0][1], m[0][2], m[1][0], m[1][1], m[1][2], m[2][0], m[2][1], m[2][2]};
    }
    constexpr Vector3 GetTranslation() const { return {m[0][3], m[1][3], m[2][3]}; }
    float Determinant() const;
};

static_assert(sizeof(Matrix4) == 64);

// The 3x3 block in the upper left, zeros in the rest of the last row and column, 1 in the corner.
constexpr Matrix4 Matrix4FromRotation(const Matrix3& r)
{
    return {r.m[0][0], r.m[0][1], r.m[0][2], 0, r.m[1][0], r.m[1][1], r.m[1][2], 0,
            r.m[2][0], r.m[2][1], r.m[2][2], 0, 0, 0, 0, 1};
}
constexpr Matrix4 TranslationMatrix4(const Vector3& t)
{
    return {1, 0, 0, t.x, 0, 1, 0, t.y, 0, 0, 1, t.z, 0, 0, 0, 1};
}
constexpr Matrix4 ScaleMatrix4(const Vector3& s)
{
    return {s.x, 0, 0, 0, 0, s.y, 0, 0, 0, 0, s.z, 0, 0, 0, 0, 1};
}
// m := m * R(q^-1) * S(s) * R(q): scales by s along the axes that q rotates into place. Returns m.
Matrix4& ApplyScaleRotation(const Quaternion& q, Matrix4& m, const Vector3& s);
// T(translate) R(rotate) R(s^-1) S(scale) R(s) with s the scale rotation: a node's local or offset
// transform. Products with the identity are left out (the translation, and a scale rotation
// without a vector part, which turns nothing); the result is the full product's.
Matrix4 ComposeTransform(const Vector3& translate, const Quaternion& rotate, const Vector3& scale,
                         const Quaternion& scaleRotation);
// The same, written into out (which the inputs must not alias), for callers that keep the result.
void ComposeTransform(const Vector3& translate, const Quaternion& rotate, const Vector3& scale,
                      const Quaternion& scaleRotation, Matrix4& out);
// parent x the composed transform, into out (which the inputs must not alias): the same product,
// with the transform kept in registers instead of written out and read back for the product.
void ComposeTransformAfter(const Matrix4& parent, const Vector3& translate, const Quaternion& rotate,
                           const Vector3& scale, const Quaternion& scaleRotation, Matrix4& out);

// Inverse by cofactors. A singular matrix (zero or non-finite determinant) has none: out becomes
// the identity and the result is false, so no NaN reaches the matrices derived from it.
bool MatrixInverse4(const Matrix4& m, Matrix4& out);

} // namespace Vesk
