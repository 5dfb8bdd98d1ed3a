#pragma once

#include "foundation/Matrix4.h"

namespace Vesk {

// Four floats x, y, z, w: a homogeneous vector, or a quaternion stored vector part first (unlike
// the engine's Quaternion, which stores w first).
struct Float4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
    constexpr bool operator==(const Float4&) const = default;
};

// A = T F R U K U^T: translation t, sign f (F = f I), essential rotation q, stretch rotation u
// and stretch factors k along u's axes.
struct AffineDecomposition {
    Float4 t;  // w = 0
    Float4 q;  // quaternion x, y, z, w
    Float4 u;  // quaternion x, y, z, w
    Float4 k;  // w = 1
    float f = 1.0f;  // sign of the determinant, 1 or -1
};

// Polar decomposition of an affine matrix (translation in the last column). Never fails: a
// singular 3x3 part is completed by rank-2 and rank-1 steps instead of dividing by zero, to a
// rotation. The sign is -1 only for a negative determinant, so a singular part keeps f = 1.
void DecomposeAffine(const Matrix4& a, AffineDecomposition& parts);

// The parts of A^-1 from those of A. A zero stretch factor stays zero.
void InvertAffine(const AffineDecomposition& parts, AffineDecomposition& inverse);

} // namespace Vesk
