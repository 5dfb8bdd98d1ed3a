/*
 * Lets tests compare vectors, quaternions and matrices through one loop over raw floats, which the
 * typed overloads feed with a pointer and an element count.
 */
#pragma once

#include "foundation/Matrix3.h"
#include "foundation/Matrix4.h"
#include "foundation/Quaternion.h"
#include "foundation/Vector3.h"

#include <gtest/gtest.h>

#include <cmath>

// Element-wise comparisons with a float tolerance; the message names the element that differs.
namespace Vesk::Testing {

// Absolute, not relative: around 100 neighbouring floats are already about 7.6e-6 apart, so larger
// values need a wider tolerance.
inline constexpr float Tol = 1e-5f;

inline ::testing::AssertionResult Near(const float* a, const float* b, int n, float tol)
{
    for (int i = 0; i < n; ++i) {
        // Written as a negated <= so that a NaN on either side fails; a plain > would let it pass.
        if (!(std::fabs(a[i] - b[i]) <= tol))
            return ::testing::AssertionFailure() << "element " << i << ": " << a[i] << " vs " << b[i];
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult Near(const Vector3& a, const Vector3& b, float tol = Tol)
{
    return Near(&a.x, &b.x, 3, tol);
}
inline ::testing::AssertionResult Near(const Quaternion& a, const Quaternion& b, float tol = Tol)
{
    // Counting starts at w, so element 0 in a message is w.
    return Near(&a.w, &b.w, 4, tol);
}
inline ::testing::AssertionResult Near(const Matrix3& a, const Matrix3& b, float tol = Tol)
{
    return Near(a.Data(), b.Data(), 9, tol);
}
inline ::testing::AssertionResult Near(const Matrix4& a, const Matrix4& b, float tol = Tol)
{
    return Near(a.Data(), b.Data(), 16, tol);
}
// The same rotation: q and -q are equal as rotations.
inline ::testing::AssertionResult SameRotation(const Quaternion& a, const Quaternion& b, float tol = Tol)
{
    // A negative dot product means -b is the nearer form: (1, 0, 0, 0) against (-1, 0, 0, 0) gives
    // -1 and matches once negated.
    return a.Dot(b) < 0.0f ? Near(a, -b, tol) : Near(a, b, tol);
}

} // namespace Vesk::Testing
