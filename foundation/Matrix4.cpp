/*
 * Builds affine transforms from translation, rotation and scale, and computes determinants and
 * inverses of general 4x4 matrices. The compose functions take a short path when the scale
 * rotation turns nothing, folding the scale into the rotation's columns; otherwise
 * ApplyScaleRotation multiplies the factors out. The determinant and the inverse both start from
 * Minors, so the inverse gets its determinant and its cofactors from the same twelve products.
 */
#include "foundation/Matrix4.h"

#include <cmath>

namespace Vesk {

namespace {

// The 2x2 minors of rows 0-1 and rows 2-3, from which all sixteen cofactors follow.
struct Minors {
    // Both arrays run through the column pairs 01, 02, 03, 12, 13, 23 in that order; the
    // determinant and the inverse depend on it.
    float s[6];
    float c[6];

    explicit Minors(const float (&a)[4][4])
    {
        s[0] = a[0][0] * a[1][1] - a[1][0] * a[0][1];
        s[1] = a[0][0] * a[1][2] - a[1][0] * a[0][2];
        s[2] = a[0][0] * a[1][3] - a[1][0] * a[0][3];
        s[3] = a[0][1] * a[1][2] - a[1][1] * a[0][2];
        s[4] = a[0][1] * a[1][3] - a[1][1] * a[0][3];
        s[5] = a[0][2] * a[1][3] - a[1][2] * a[0][3];
        c[5] = a[2][2] * a[3][3] - a[3][2] * a[2][3];
        c[4] = a[2][1] * a[3][3] - a[3][1] * a[2][3];
        c[3] = a[2][1] * a[3][2] - a[3][1] * a[2][2];
        c[2] = a[2][0] * a[3][3] - a[3][0] * a[2][3];
        c[1] = a[2][0] * a[3][2] - a[3][0] * a[2][2];
        c[0] = a[2][0] * a[3][1] - a[3][0] * a[2][1];
    }
    float Determinant() const
    {
        // Laplace expansion over two rows: each minor of rows 0-1 meets the minor of rows 2-3 on
        // the other two columns, so s[0] (columns 0, 1) goes with c[5] (columns 2, 3). A diagonal
        // of 2, 3, 4, 1 gives 6 * 4 = 24, the other terms being zero.
        return s[0] * c[5] - s[1] * c[4] + s[2] * c[3] + s[3] * c[2] - s[4] * c[1] + s[5] * c[0];
    }
};

} // namespace

float Matrix4::Determinant() const
{
    return Minors(m).Determinant();
}

Matrix4& ApplyScaleRotation(const Quaternion& q, Matrix4& m, const Vector3& s)
{
    // The rightmost factor acts first: turn by q, scale, turn back. With q a quarter turn about z
    // and s = (2, 1, 1), the y axis is turned onto -x, doubled there and turned back, so y is
    // stretched and x is not.
    m = m * Matrix4FromRotation(q.Inverse().ToRotationMatrix()) * ScaleMatrix4(s) *
        Matrix4FromRotation(q.ToRotationMatrix());
    return m;
}

Matrix4 ComposeTransform(const Vector3& translate, const Quaternion& rotate, const Vector3& scale,
                         const Quaternion& scaleRotation)
{
    Matrix4 m;
    ComposeTransform(translate, rotate, scale, scaleRotation, m);
    return m;
}

void ComposeTransform(const Vector3& translate, const Quaternion& rotate, const Vector3& scale,
                      const Quaternion& scaleRotation, Matrix4& m)
{
    const Matrix3 r = rotate.ToRotationMatrix();
    m = Matrix4(r.m[0][0], r.m[0][1], r.m[0][2], translate.x, r.m[1][0], r.m[1][1], r.m[1][2], translate.y,
                r.m[2][0], r.m[2][1], r.m[2][2], translate.z, 0, 0, 0, 1);
    // The test ignores w, so both the identity and the all-zero quaternion take the short path
    // below.
    if (scaleRotation.x != 0.0f || scaleRotation.y != 0.0f || scaleRotation.z != 0.0f) {
        ApplyScaleRotation(scaleRotation, m, scale);
        return;
    }
    // Scaling columns 0 to 2 is the product with S(scale) on the right. The translation column
    // stays out of it: with translate.x = 5, scale.x = 2 and no rotation, x = 1 goes to 2 + 5 = 7.
    for (int i = 0; i < 3; ++i) {
        m.m[i][0] *= scale.x;
        m.m[i][1] *= scale.y;
        m.m[i][2] *= scale.z;
    }
}

void ComposeTransformAfter(const Matrix4& parent, const Vector3& translate, const Quaternion& rotate,
                           const Vector3& scale, const Quaternion& scaleRotation, Matrix4& out)
{
    if (scaleRotation.x != 0.0f || scaleRotation.y != 0.0f || scaleRotation.z != 0.0f) {
        Matrix4 local;
        ComposeTransform(translate, rotate, scale, scaleRotation, local);
        out = parent * local;
        return;
    }
    const Matrix3 r = rotate.ToRotationMatrix();
    const Matrix4 local(r.m[0][0] * scale.x, r.m[0][1] * scale.y, r.m[0][2] * scale.z, translate.x,
                        r.m[1][0] * scale.x, r.m[1][1] * scale.y, r.m[1][2] * scale.z, translate.y,
                        r.m[2][0] * scale.x, r.m[2][1] * scale.y, r.m[2][2] * scale.z, translate.z, 0, 0, 0, 1);
    out = parent * local;
}

bool MatrixInverse4(const Matrix4& matrix, Matrix4& out)
{
    const auto& a = matrix.m;
    const Minors n(a);
    const float det = n.Determinant();
    const float inv = 1.0f / det;
    // Testing the reciprocal as well as the determinant also refuses a determinant so small that 1
    // / det overflows.
    if (det == 0.0f || !std::isfinite(inv)) {
        out = Matrix4::Identity();
        return false;
    }
    const float* s = n.s;
    const float* c = n.c;
    // Adjugate (transposed cofactors) scaled by 1 / det.
    Matrix4 r(
        (a[1][1] * c[5] - a[1][2] * c[4] + a[1][3] * c[3]),
        (-a[0][1] * c[5] + a[0][2] * c[4] - a[0][3] * c[3]),
        (a[3][1] * s[5] - a[3][2] * s[4] + a[3][3] * s[3]),
        (-a[2][1] * s[5] + a[2][2] * s[4] - a[2][3] * s[3]),
        (-a[1][0] * c[5] + a[1][2] * c[2] - a[1][3] * c[1]),
        (a[0][0] * c[5] - a[0][2] * c[2] + a[0][3] * c[1]),
        (-a[3][0] * s[5] + a[3][2] * s[2] - a[3][3] * s[1]),
        (a[2][0] * s[5] - a[2][2] * s[2] + a[2][3] * s[1]),
        (a[1][0] * c[4] - a[1][1] * c[2] + a[1][3] * c[0]),
        (-a[0][0] * c[4] + a[0][1] * c[2] - a[0][3] * c[0]),
        (a[3][0] * s[4] - a[3][1] * s[2] + a[3][3] * s[0]),
        (-a[2][0] * s[4] + a[2][1] * s[2] - a[2][3] * s[0]),
        (-a[1][0] * c[3] + a[1][1] * c[1] - a[1][2] * c[0]),
        (a[0][0] * c[3] - a[0][1] * c[1] + a[0][2] * c[0]),
        (-a[3][0] * s[3] + a[3][1] * s[1] - a[3][2] * s[0]),
        (a[2][0] * s[3] - a[2][1] * s[1] + a[2][2] * s[0]));
    for (auto& row : r.m)
        for (float& e : row)
            e *= inv;
    // Written only after every element of the input has been read, so matrix and out may be the
    // same object.
    out = r;
    return true;
}

} // namespace Vesk
