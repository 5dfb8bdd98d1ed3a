/*
 * Checks 3x3 and 4x4 matrices against hand-worked products, known rotations and identities that
 * tie one operation to another. Results rounded by trigonometry or inversion go through Near,
 * while exact equality serves small-integer products and composed transforms, whose shortcut must
 * agree bit for bit with the step-by-step product. Column vectors stand on the right of a matrix,
 * so the rightmost factor of a product acts first.
 */
#include "foundation/Matrix3.h"
#include "foundation/Matrix4.h"
#include "tests/foundation/Near.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Vesk {
namespace {

using Testing::Near;

constexpr float HalfPi = 1.57079632679f;

TEST(Matrix3Test, ProductIsRowByColumn)
{
    const Matrix3 a(1, 2, 3, 4, 5, 6, 7, 8, 9);
    const Matrix3 b(0, 1, 0, -1, 0, 0, 0, 0, 2);  // turns columns, doubles z
    // Worked by hand: row r of a against column c of b.
    EXPECT_EQ(a * b, Matrix3(-2, 1, 6, -5, 4, 12, -8, 7, 18));
    // Swapping the factors acts on rows instead: row 0 of b picks row 1 of a, row 1 negates row 0,
    // and row 2 doubles row 2.
    EXPECT_EQ(b * a, Matrix3(4, 5, 6, -1, -2, -3, 14, 16, 18));
    EXPECT_EQ(a * Vector3(1, 0, -1), Vector3(-2, -2, -2));
    EXPECT_EQ(a.TransposeTimes(Vector3(1, 0, -1)), a.Transpose() * Vector3(1, 0, -1));
    // A vector on the left is a row, so it meets the columns of a: 1 - 7, 2 - 8 and 3 - 9 all give
    // -6.
    EXPECT_EQ(Vector3(1, 0, -1) * a, Vector3(-6, -6, -6));
    EXPECT_FLOAT_EQ(b.Determinant(), 2.0f);
    // Rows 0 and 2 of a add up to twice row 1, so the rows are dependent: -3 + 12 - 9 = 0.
    EXPECT_FLOAT_EQ(a.Determinant(), 0.0f);
}

TEST(Matrix3Test, AxisAngleTurnsCounterClockwise)
{
    struct Case {
        Vector3 axis;
        float angle;
        Vector3 in, out;
    } cases[] = {
        {Vector3::UnitZ(), HalfPi, Vector3::UnitX(), Vector3::UnitY()},
        {Vector3::UnitX(), HalfPi, Vector3::UnitY(), Vector3::UnitZ()},
        {Vector3::UnitY(), HalfPi, Vector3::UnitZ(), Vector3::UnitX()},
        {Vector3::UnitZ(), -HalfPi, Vector3::UnitX(), -Vector3::UnitY()},
        {Vector3::UnitZ(), 2 * HalfPi, {1, 1, 5}, {-1, -1, 5}},
        // A third of a turn about the diagonal cycles the axes.
        {Vector3(1, 1, 1).Normalized(), 4 * HalfPi / 3, Vector3::UnitX(), Vector3::UnitY()},
    };
    for (const auto& c : cases) {
        const Matrix3 r = Matrix3::FromAxisAngle(c.axis, c.angle);
        EXPECT_TRUE(Near(r * c.in, c.out)) << c.angle;
        // Orthogonality alone would also admit a mirror image; the determinant of +1 below rules
        // that out.
        EXPECT_TRUE(Near(r * r.Transpose(), Matrix3::Identity()));
        EXPECT_NEAR(r.Determinant(), 1.0f, 1e-5f);
    }
}

TEST(Matrix4Test, InverseTimesMatrixIsIdentity)
{
    // The axis already has unit length, since 0.36 + 0.64 = 1.
    const Matrix4 rotation = Matrix4FromRotation(Matrix3::FromAxisAngle(Vector3(0, 0.6f, 0.8f), 0.7f));
    // The cases go from rigid to general: the scaled one mirrors (determinant 2 * 0.5 * -3 = -3),
    // and the last has no pattern of zeros to exploit.
    const Matrix4 cases[] = {
        Matrix4::Identity(),
        rotation,
        TranslationMatrix4({3, -4, 5}),
        TranslationMatrix4({1, 2, 3}) * rotation * ScaleMatrix4({2, 0.5f, -3}),
        // A perspective projection: the last row is not (0, 0, 0, 1).
        Matrix4(1.5f, 0, 0, 0, 0, 2, 0, 0, 0, 0, -1.02f, -2.02f, 0, 0, -1, 0),
        Matrix4(2, 1, 0, 3, 1, 3, 1, -1, 0, 1, 4, 2, 1, 0, 2, 5),
    };
    for (const Matrix4& m : cases) {
        Matrix4 inv;
        ASSERT_TRUE(MatrixInverse4(m, inv));
        // Both orders are checked, so that an error showing on one side only is still caught.
        EXPECT_TRUE(Near(inv * m, Matrix4::Identity()));
        EXPECT_TRUE(Near(m * inv, Matrix4::Identity()));
    }
}

TEST(Matrix4Test, InverseOfRigidMotionsIsExact)
{
    const Matrix4 rotation = Matrix4FromRotation(Matrix3::FromAxisAngle(Vector3::UnitY(), 0.3f));
    Matrix4 inv;
    ASSERT_TRUE(MatrixInverse4(rotation, inv));
    EXPECT_TRUE(Near(inv, rotation.Transpose()));
    ASSERT_TRUE(MatrixInverse4(TranslationMatrix4({3, -4, 5}), inv));
    EXPECT_TRUE(Near(inv, TranslationMatrix4({-3, 4, -5})));
    // Input and output are one object here, so an element overwritten before its last read would
    // spoil the result.
    ASSERT_TRUE(MatrixInverse4(inv, inv));  // in place
    EXPECT_TRUE(Near(inv, TranslationMatrix4({3, -4, 5})));
}

TEST(Matrix4Test, SingularMatrixHasNoInverse)
{
    // A NaN element makes the determinant NaN, which compares unequal to zero, so a plain test for
    // zero would not reject it.
    const float nan = std::nanf("");
    const Matrix4 cases[] = {
        Matrix4(),
        ScaleMatrix4({1, 0, 1}),
        // Rows 0 and 2 equal: a view matrix whose up runs along its direction.
        Matrix4(0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1),
        Matrix4(nan, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1),
        ScaleMatrix4({1e-30f, 1e-30f, 1e-30f}),  // 1 / det overflows
    };
    for (const Matrix4& m : cases) {
        // Starts as something other than the identity, so the check below proves that a failed
        // inversion writes the identity itself.
        Matrix4 inv = TranslationMatrix4({7, 7, 7});
        EXPECT_FALSE(MatrixInverse4(m, inv));
        EXPECT_EQ(inv, Matrix4::Identity());
    }
}

TEST(Matrix4Test, ScaleActsAlongRotatedAxes)
{
    const Quaternion quarterZ = Quaternion::FromAxisAngle(Vector3::UnitZ(), HalfPi);
    struct Case {
        Quaternion q;
        Vector3 scale;
        Matrix4 expected;
    } cases[] = {
        // Scaling x along axes turned a quarter about z stretches the node's own y.
        {quarterZ, {2, 1, 1}, ScaleMatrix4({1, 2, 1})},
        {Quaternion(), {2, 3, 4}, ScaleMatrix4({2, 3, 4})},
        {Quaternion::Identity(), {2, 3, 4}, ScaleMatrix4({2, 3, 4})},
    };
    for (const auto& c : cases) {
        // The translation shows which side the scale is applied on: multiplied from the left, a
        // scale of (1, 2, 1) would move it to (1, 4, 3).
        Matrix4 m = TranslationMatrix4({1, 2, 3});
        ApplyScaleRotation(c.q, m, c.scale);
        EXPECT_TRUE(Near(m, TranslationMatrix4({1, 2, 3}) * c.expected));
    }
}

// The products left out multiply by the identity, so the result is the full product's to the bit,
// and so is its product with a parent (one that is not affine, so every element counts).
TEST(Matrix4Test, ComposedTransformIsTheFullProduct)
{
    const Quaternion turn = Quaternion::FromAxisAngle(Vector3(1, 2, 3).Normalized(), 0.7f);
    const struct {
        const char* name;
        Quaternion rotate, scaleRotation;
        Vector3 scale;
    } cases[] = {
        {"zero scale rotation", turn, Quaternion(), {2, -3, 0.5f}},
        {"identity scale rotation", turn, Quaternion::Identity(), {2, 3, 4}},
        {"scale rotation with no vector part, not of unit length", Quaternion(), Quaternion(3, 0, 0, 0), {1, 2, 3}},
        {"turned scale rotation", turn, Quaternion::FromAxisAngle(Vector3::UnitZ(), HalfPi), {2, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Vector3 t(1, -2, 3);
        // The reference takes the long way: translation, then rotation, then the scale along its
        // own axes, each multiplied on the right.
        Matrix4 full = TranslationMatrix4(t) * Matrix4FromRotation(c.rotate.ToRotationMatrix());
        ApplyScaleRotation(c.scaleRotation, full, c.scale);
        EXPECT_EQ(ComposeTransform(t, c.rotate, c.scale, c.scaleRotation), full);
        const Matrix4 parent(0.5f, -1, 2, 3, 1, 0.25f, -2, 1, 0, 3, 1, -4, 0.1f, 0.2f, 0.3f, 2);
        Matrix4 after;
        // The parent goes on the left, so it acts after the local transform.
        ComposeTransformAfter(parent, t, c.rotate, c.scale, c.scaleRotation, after);
        EXPECT_EQ(after, parent * full);
    }
}

TEST(Matrix4Test, PointsTakeTranslationVectorsDoNot)
{
    const Matrix4 m = TranslationMatrix4({1, 2, 3}) * ScaleMatrix4({2, 2, 2});
    // A point counts as having w = 1, so x is 2 * 1 + 1 = 3; the vector below has w = 0 and is
    // only scaled.
    EXPECT_EQ(m.TransformPoint({1, 1, 1}), Vector3(3, 4, 5));
    EXPECT_EQ(m.TransformVector({1, 1, 1}), Vector3(2, 2, 2));
    EXPECT_EQ(m.GetTranslation(), Vector3(1, 2, 3));
    // OpenGL reads column-major: its element 12 is the x translation.
    EXPECT_FLOAT_EQ(m.Transpose().Data()[12], 1.0f);
}

} // namespace
} // namespace Vesk
