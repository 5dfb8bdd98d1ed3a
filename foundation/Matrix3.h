/*
 * Does 3x3 linear algebra by value: the builders and arithmetic operators return new results and
 * leave their operands alone, while SetRow, SetColumn and the writable element access change a
 * matrix in place. In a product the right-hand factor acts first, so (A * B) * v equals A * (B *
 * v) up to rounding. Row and column numbers are used unchecked and must lie in 0 to 2. For a
 * rotation the transpose is the inverse, which is why TransposeTimes can undo one without a
 * division.
 */
#pragma once

#include "foundation/Vector3.h"

namespace Vesk {

// Row-major 3x3 of 32-bit floats, m[row][col], acting on column vectors (M * v). OpenGL wants
// column-major, so a matrix goes to it transposed.
struct Matrix3 {
    // All zeros by default, not the identity, so a matrix has to be filled before it is used as a
    // transform.
    float m[3][3] = {};

    constexpr Matrix3() = default;
    constexpr Matrix3(float m00, float m01, float m02,
                      float m10, float m11, float m12,
                      float m20, float m21, float m22)
        : m{{m00, m01, m02}, {m10, m11, m12}, {m20, m21, m22}}
    {
    }

    static constexpr Matrix3 Identity() { return {1, 0, 0, 0, 1, 0, 0, 0, 1}; }
    static constexpr Matrix3 FromRows(const Vector3& r0, const Vector3& r1, const Vector3& r2)
    {
        return {r0.x, r0.y, r0.z, r1.x, r1.y, r1.z, r2.x, r2.y, r2.z};
    }
    static constexpr Matrix3 FromColumns(const Vector3& c0, const Vector3& c1, const Vector3& c2)
    {
        // The constructor takes its values row by row, so the columns are interleaved here. The
        // result sends (1, 0, 0) to c0, (0, 1, 0) to c1 and (0, 0, 1) to c2.
        return {c0.x, c1.x, c2.x, c0.y, c1.y, c2.y, c0.z, c1.z, c2.z};
    }
    // Right-handed rotation by angle radians about a unit axis (counter-clockwise looking down
    // the axis toward the origin). The axis is taken as given, not normalised.
    static Matrix3 FromAxisAngle(const Vector3& axis, float angle)
    {
        // A quarter turn about (0, 0, 1) has c = 0, s = 1, k = 1 and gives the rows (0, -1, 0),
        // (1, 0, 0), (0, 0, 1), which take the x axis to the y axis. An axis that is not of unit
        // length gives a matrix that is no rotation.
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        const float k = 1.0f - c;
        const float x = axis.x, y = axis.y, z = axis.z;
        return {k * x * x + c,     k * x * y - s * z, k * x * z + s * y,
                k * x * y + s * z, k * y * y + c,     k * y * z - s * x,
                k * x * z - s * y, k * y * z + s * x, k * z * z + c};
    }

    constexpr float& operator()(int row, int col) { return m[row][col]; }
    constexpr float operator()(int row, int col) const { return m[row][col]; }
    const float* Data() const { return &m[0][0]; }

    constexpr Vector3 GetRow(int r) const { return {m[r][0], m[r][1], m[r][2]}; }
    constexpr Vector3 GetColumn(int c) const { return {m[0][c], m[1][c], m[2][c]}; }
    constexpr void SetRow(int r, const Vector3& v) { m[r][0] = v.x; m[r][1] = v.y; m[r][2] = v.z; }
    constexpr void SetColumn(int c, const Vector3& v) { m[0][c] = v.x; m[1][c] = v.y; m[2][c] = v.z; }

    constexpr Matrix3 operator*(const Matrix3& b) const
    {
        // Filled apart from both operands, so a = a * b reads the old a throughout.
        Matrix3 p;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                p.m[r][c] = m[r][0] * b.m[0][c] + m[r][1] * b.m[1][c] + m[r][2] * b.m[2][c];
        return p;
    }
    constexpr Vector3 operator*(const Vector3& v) const
    {
        return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
                m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
    }
    constexpr Vector3 MultiplyVector(const Vector3& v) const { return *this * v; }
    // Transpose(M) * v without forming the transpose: takes a vector back through a rotation.
    constexpr Vector3 TransposeTimes(const Vector3& v) const
    {
        return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z,
                m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
                m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
    }
    constexpr Matrix3 operator+(const Matrix3& b) const
    {
        Matrix3 s;
        // One counter walks the nine elements row by row: i = 5 is row 5 / 3 = 1, column 5 % 3 =
        // 2.
        for (int i = 0; i < 9; ++i)
            s.m[i / 3][i % 3] = m[i / 3][i % 3] + b.m[i / 3][i % 3];
        return s;
    }
    constexpr Matrix3 operator-(const Matrix3& b) const { return *this + b * -1.0f; }
    constexpr Matrix3 operator*(float s) const
    {
        Matrix3 p;
        for (int i = 0; i < 9; ++i)
            p.m[i / 3][i % 3] = m[i / 3][i % 3] * s;
        return p;
    }
    constexpr bool operator==(const Matrix3&) const = default;

    constexpr Matrix3 Transpose() const
    {
        return {m[0][0], m[1][0], m[2][0], m[0][1], m[1][1], m[2][1], m[0][2], m[1][2], m[2][2]};
    }
    // The triple product row0 . (row1 x row2), zero when the rows are linearly dependent. A
    // diagonal of 2, 3, 4 gives (2, 0, 0) . (12, 0, 0) = 24.
    constexpr float Determinant() const { return GetRow(0).Dot(GetRow(1).Cross(GetRow(2))); }
};

// Row vector times matrix: v^T M, the same as M.TransposeTimes(v).
constexpr Vector3 operator*(const Vector3& v, const Matrix3& m) { return m.TransposeTimes(v); }

static_assert(sizeof(Matrix3) == 36);

} // namespace Vesk
