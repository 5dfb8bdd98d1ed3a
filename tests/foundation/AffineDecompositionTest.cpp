#include "foundation/AffineDecomposition.h"
#include "tests/foundation/Near.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace Vesk {
namespace {

using Testing::Near;
using Testing::SameRotation;

Quaternion ToQuaternion(const Float4& q)
{
    return {q.w, q.x, q.y, q.z};
}

Matrix4 Rotation(const Vector3& axis, float angle)
{
    return Matrix4FromRotation(Matrix3::FromAxisAngle(axis.Normalized(), angle));
}

// T F R U K U^T, built with the engine's own quaternion conversion: agreeing with A also shows the
// parts' quaternions turn the same way as Quaternion::ToRotationMatrix.
Matrix4 Compose(const AffineDecomposition& p)
{
    const Matrix4 u = Matrix4FromRotation(ToQuaternion(p.u).ToRotationMatrix());
    return TranslationMatrix4({p.t.x, p.t.y, p.t.z}) * ScaleMatrix4({p.f, p.f, p.f}) *
           Matrix4FromRotation(ToQuaternion(p.q).ToRotationMatrix()) * u * ScaleMatrix4({p.k.x, p.k.y, p.k.z}) *
           u.Transpose();
}

struct Case {
    const char* name;
    Matrix4 a;
    bool invertible;
};

const Matrix4 Turn = Rotation({1, 2, 3}, 0.9f);
const Matrix4 Stretch = Rotation({0, 1, -1}, 0.4f);  // orientation of the stretch axes

const Case Cases[] = {
    {"identity", Matrix4::Identity(), true},
    {"translation", TranslationMatrix4({3, -4, 5}), true},
    {"rotation", Turn, true},
    {"uneven scale", TranslationMatrix4({1, 2, 3}) * Turn * ScaleMatrix4({2, 3, 0.5f}), true},
    {"scale along turned axes", Turn * Stretch * ScaleMatrix4({1, 2, 5}) * Stretch.Transpose(), true},
    {"two equal factors (z odd)", Turn * Stretch * ScaleMatrix4({2, 2, 3}) * Stretch.Transpose(), true},
    {"two equal factors (y odd)", Turn * Stretch * ScaleMatrix4({2, 3, 2}) * Stretch.Transpose(), true},
    {"two equal factors (x odd)", Turn * Stretch * ScaleMatrix4({3, 2, 2}) * Stretch.Transpose(), true},
    {"uniform scale", Turn * ScaleMatrix4({4, 4, 4}), true},
    {"mirror", TranslationMatrix4({0, 1, 0}) * Turn * ScaleMatrix4({-1, 2, 3}), true},
    {"shear", Matrix4(1, 0.5f, 0, 2, 0, 1, 0, 0, 0.25f, 0, 1, -1, 0, 0, 0, 1), true},
    {"zero scale factor", Turn * ScaleMatrix4({2, 0, 1}), false},
    {"mirror with zero factor", ScaleMatrix4({-1, 1, 0}), false},
    // Turned on both sides, rounding leaves these only nearly singular.
    {"zero factor between turns", Turn * ScaleMatrix4({2, 0, 1}) * Stretch, false},
    {"mirror with zero factor between turns", Turn * ScaleMatrix4({-1, 1, 0}) * Stretch, false},
    {"rank one", Turn * ScaleMatrix4({0, 0, 3}) * Stretch, false},
    {"nearly rank one", Turn * ScaleMatrix4({1, 1e-7f, 1e-7f}) * Stretch, false},
    {"thin", Turn * ScaleMatrix4({1, 1e-6f, 1e-6f}) * Stretch, false},
    {"rank zero", TranslationMatrix4({1, 1, 1}) * ScaleMatrix4({0, 0, 0}), false},
};

TEST(AffineDecompositionTest, PartsRecomposeTheMatrix)
{
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.name);
        AffineDecomposition p;
        DecomposeAffine(c.a, p);
        EXPECT_TRUE(Near(Compose(p), c.a, 1e-4f));
        EXPECT_TRUE(p.f == 1.0f || p.f == -1.0f);
        EXPECT_NEAR(ToQuaternion(p.q).SquaredNorm(), 1.0f, 1e-5f);
        EXPECT_NEAR(ToQuaternion(p.u).SquaredNorm(), 1.0f, 1e-5f);
        EXPECT_NEAR(ToQuaternion(p.q).ToRotationMatrix().Determinant(), 1.0f, 1e-5f);
        for (float k : {p.k.x, p.k.y, p.k.z})
            EXPECT_GE(k, -1e-8f);
        EXPECT_EQ(p.t.w, 0.0f);
        EXPECT_EQ(p.k.w, 1.0f);
    }
}

// The sign follows the determinant: -1 only when it is negative, so a thin matrix keeps a proper
// rotation and positive stretch, and a singular one keeps f = 1 with a rotation that holds the
// flip of its other axes.
TEST(AffineDecompositionTest, SignFollowsTheDeterminant)
{
    struct Case {
        const char* name;
        Matrix4 a;
        float f;
        Vector3 k;
        Matrix3 rotation;  // R(q)
    };
    const Matrix3 I = Matrix3::Identity();
    const Case cases[] = {
        {"thin", ScaleMatrix4({1, 1e-6f, 1e-6f}), 1, {1, 1e-6f, 1e-6f}, I},
        {"thin mirror", ScaleMatrix4({-1, 1e-6f, 1e-6f}), -1, {1, 1e-6f, 1e-6f}, {1, 0, 0, 0, -1, 0, 0, 0, -1}},
        {"flat with a flip", ScaleMatrix4({-1, 2, 0}), 1, {1, 2, 0}, {-1, 0, 0, 0, 1, 0, 0, 0, -1}},
        {"line", ScaleMatrix4({3, 0, 0}), 1, {3, 0, 0}, I},
        {"line backwards", ScaleMatrix4({0, 0, -3}), 1, {0, 0, 3}, {-1, 0, 0, 0, 1, 0, 0, 0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AffineDecomposition p;
        DecomposeAffine(c.a, p);
        EXPECT_EQ(p.f, c.f);
        EXPECT_TRUE(Near(Vector3(p.k.x, p.k.y, p.k.z), c.k, 1e-9f));
        EXPECT_TRUE(Near(ToQuaternion(p.q).ToRotationMatrix(), c.rotation, 1e-6f));
        EXPECT_TRUE(Near(Compose(p), c.a, 1e-6f));
    }
    // Turned on both sides, a thin matrix still has a positive determinant and stretch.
    AffineDecomposition p;
    DecomposeAffine(Turn * ScaleMatrix4({1, 1e-6f, 1e-6f}) * Stretch, p);
    EXPECT_EQ(p.f, 1.0f);
    for (float k : {p.k.x, p.k.y, p.k.z})
        EXPECT_GT(k, 0.0f);
    EXPECT_TRUE(Near(Compose(p), Turn * ScaleMatrix4({1, 1e-6f, 1e-6f}) * Stretch, 1e-6f));
}

TEST(AffineDecompositionTest, IdentityGivesUnitParts)
{
    AffineDecomposition p;
    DecomposeAffine(Matrix4::Identity(), p);
    EXPECT_EQ(p.t, (Float4{0, 0, 0, 0}));
    EXPECT_EQ(p.q, (Float4{0, 0, 0, 1}));
    EXPECT_EQ(p.u, (Float4{0, 0, 0, 1}));
    EXPECT_EQ(p.k, (Float4{1, 1, 1, 1}));
    EXPECT_EQ(p.f, 1.0f);
}

TEST(AffineDecompositionTest, RecognisesTheBuildingBlocks)
{
    AffineDecomposition p;
    DecomposeAffine(TranslationMatrix4({3, -4, 5}) * Turn * ScaleMatrix4({2, 2, 2}), p);
    EXPECT_EQ(p.t, (Float4{3, -4, 5, 0}));
    EXPECT_TRUE(SameRotation(ToQuaternion(p.q), Quaternion::FromRotationMatrix(Turn.GetUpper3x3())));
    EXPECT_TRUE(Near(Vector3(p.k.x, p.k.y, p.k.z), {2, 2, 2}));

    // A mirror comes out as the sign and a proper rotation.
    DecomposeAffine(Turn * ScaleMatrix4({-1, -1, -1}), p);
    EXPECT_EQ(p.f, -1.0f);
    EXPECT_TRUE(SameRotation(ToQuaternion(p.q), Quaternion::FromRotationMatrix(Turn.GetUpper3x3())));

    // Of the stretch rotations that give the same stretch, the one nearest the identity, with the
    // factors in its axis order.
    DecomposeAffine(Stretch * ScaleMatrix4({1, 2, 5}) * Stretch.Transpose(), p);
    EXPECT_TRUE(SameRotation(ToQuaternion(p.u), Quaternion::FromRotationMatrix(Stretch.GetUpper3x3()), 1e-4f));
    EXPECT_TRUE(Near(Vector3(p.k.x, p.k.y, p.k.z), {1, 2, 5}, 1e-4f));

    // A zero factor is kept, not divided by.
    DecomposeAffine(ScaleMatrix4({2, 0, 1}), p);
    EXPECT_TRUE(Near(Vector3(p.k.x, p.k.y, p.k.z), {2, 0, 1}));
}

// The 24 rotations that permute the axes with signs, as quaternions (w first).
std::vector<Quaternion> AxisPermutations()
{
    const float h = std::sqrt(0.5f);
    std::vector<Quaternion> all = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            for (float s : {h, -h}) {
                float c[4] = {0, 0, 0, 0};
                c[i] = h;
                c[j] = s;
                all.push_back({c[0], c[1], c[2], c[3]});
            }
    for (int signs = 0; signs < 8; ++signs)
        all.push_back({0.5f, signs & 1 ? -0.5f : 0.5f, signs & 2 ? -0.5f : 0.5f, signs & 4 ? -0.5f : 0.5f});
    return all;
}

// Stretches along axes in many orientations, so the canonical choice of stretch rotation meets
// every arrangement of the eigenvectors the spectral step can return.
TEST(AffineDecompositionTest, StretchRotationIsTheNearestEquivalent)
{
    const std::vector<Quaternion> permutations = AxisPermutations();
    ASSERT_EQ(permutations.size(), 24u);
    const Vector3 axes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {1, -2, 3}, {-3, 1, 1}};
    const Vector3 factors[] = {{1, 2, 5}, {5, 1, 2}, {2, 5, 1}, {2, 2, 3}, {2, 3, 2}, {3, 2, 2}};
    for (const Vector3& axis : axes) {
        for (int step = 0; step < 9; ++step) {
            for (const Vector3& k : factors) {
                const Matrix4 r = Rotation(axis, 0.7f * static_cast<float>(step));
                const Matrix4 a = r * ScaleMatrix4(k) * r.Transpose();
                AffineDecomposition p;
                DecomposeAffine(a, p);
                SCOPED_TRACE(::testing::Message() << "axis " << axis.x << "," << axis.y << "," << axis.z
                                                  << " step " << step << " k " << k.x << "," << k.y << "," << k.z);
                EXPECT_TRUE(Near(Compose(p), a, 1e-4f));
                if (k.x == k.y || k.y == k.z || k.x == k.z)
                    continue;
                const Quaternion u = ToQuaternion(p.u);
                for (const Quaternion& e : permutations)
                    EXPECT_GE(std::fabs(u.w) + 1e-5f, std::fabs((u * e).w));
            }
        }
    }
}

TEST(AffineDecompositionTest, InvertedPartsComposeTheInverse)
{
    for (const Case& c : Cases) {
        if (!c.invertible)
            continue;
        SCOPED_TRACE(c.name);
        AffineDecomposition p, inverse;
        DecomposeAffine(c.a, p);
        InvertAffine(p, inverse);
        EXPECT_TRUE(Near(Compose(inverse) * c.a, Matrix4::Identity(), 1e-4f));
        InvertAffine(p, p);  // in place
        EXPECT_TRUE(Near(Compose(p), Compose(inverse)));
    }
}

} // namespace
} // namespace Vesk
