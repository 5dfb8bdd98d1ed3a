#pragma once
// Checks and fixtures of the camera and light tests: vectors compared within a tolerance, and a
// node's world matrix made from its axes and position.

#include "foundation/Matrix4.h"

#include <gtest/gtest.h>

namespace Vesk::Fixture {

inline void ExpectNear(const Vector3& got, const Vector3& want, float tolerance = 1e-5f)
{
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

// The rotation's columns are the node's axes, the translation its position.
inline Matrix4 WorldAt(const Vector3& position, const Matrix3& axes = Matrix3::Identity())
{
    Matrix4 m = Matrix4FromRotation(axes);
    m(0, 3) = position.x;
    m(1, 3) = position.y;
    m(2, 3) = position.z;
    return m;
}

}  // namespace Vesk::Fixture
