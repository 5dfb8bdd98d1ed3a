#pragma once

namespace Vesk::Math {

// 4 atan(1) in double, the value the engine's degree conversions are built from.
inline constexpr double Pi = 3.14159265358979323846;
inline constexpr double DegToRad = Pi / 180.0;
inline constexpr double RadToDeg = 180.0 / Pi;

// Single-precision machine epsilon (2^-23) and largest finite float.
inline constexpr float Epsilon = 1.1920929e-7f;
inline constexpr float MaxReal = 3.4028235e38f;

// Below this length a vector has no usable direction and is left as it is by Normalize.
inline constexpr float ZeroTolerance = 1e-6f;

} // namespace Vesk::Math
