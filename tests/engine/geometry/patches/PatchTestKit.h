#pragma once
// The patch kinds as the tests see them: how to make one, where its grid points lie, and its
// surface evaluated directly from the definition, in double precision, as the oracle.

#include "engine/core/Stream.h"
#include "engine/geometry/patches/BezierCylinder.h"
#include "engine/geometry/patches/BezierRectangle3.h"
#include "engine/geometry/patches/BezierTriangle.h"
#include "tests/engine/core/ByteWriter.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace Vesk::Fixture {

using Vec3d = std::array<double, 3>;

enum class Family { Rectangle, Cylinder, Triangle };

struct PatchKind {
    const char* typeName;
    Family family;
    int degree;
    int controls;  // the index count
};

inline const PatchKind kPatchKinds[] = {
    {"WmlBezierRectangle2", Family::Rectangle, 2, 9}, {"WmlBezierRectangle3", Family::Rectangle, 3, 16},
    {"WmlBezierCylinder2", Family::Cylinder, 2, 6},   {"WmlBezierCylinder3", Family::Cylinder, 3, 8},
    {"WmlBezierTriangle2", Family::Triangle, 2, 6},   {"WmlBezierTriangle3", Family::Triangle, 3, 10},
};

// The record of a patch of `kind` after the Object part: degree, indices and, for a cylinder,
// its cylinder level.
inline Bytes& PatchRecord(Bytes& bytes, const PatchKind& kind, const std::vector<std::int32_t>& indices,
                          std::int32_t cylinderLevel = 0)
{
    bytes.I32(kind.degree).I32(static_cast<std::int32_t>(indices.size()));
    for (std::int32_t i : indices) bytes.I32(i);
    if (kind.family == Family::Cylinder) bytes.I32(cylinderLevel);
    return bytes;
}

// A patch read from a stream, the only way to give a cylinder its cylinder level; the caller
// holds it after the stream is gone.
inline Pointer<BezierPatch> LoadPatch(const PatchKind& kind, const std::vector<std::int32_t>& indices,
                                      std::int32_t cylinderLevel = 0)
{
    Bytes bytes;
    PatchRecord(bytes.Top().Obj(kind.typeName, 1), kind, indices, cylinderLevel);
    Stream stream;
    if (!stream.LoadFromMemory(0, bytes.Size(), bytes.data.data())) return nullptr;
    return Pointer<BezierPatch>(As<BezierPatch>(stream.GetObjectAt(0)));
}

// The parameters of the patch's grid vertex k at `level`.
inline std::array<double, 2> GridParameters(const PatchKind& kind, int level, int cylinderLevel, int k)
{
    const int s = 1 << level;
    if (kind.family == Family::Triangle) {
        int y = 0;
        while (k > s - y) k -= s - y + 1, ++y;  // rows of s + 1 - y points
        return {static_cast<double>(k) / s, static_cast<double>(y) / s};
    }
    const int rows = kind.family == Family::Cylinder ? 1 << cylinderLevel : s;
    return {static_cast<double>(k % (s + 1)) / s, static_cast<double>(k / (s + 1)) / rows};
}

inline double Binomial(int n, int k)
{
    double b = 1;
    for (int i = 1; i <= k; ++i) b = b * (n - k + i) / i;
    return b;
}
inline double Bernstein(int n, int i, double t) { return Binomial(n, i) * std::pow(t, i) * std::pow(1 - t, n - i); }

// The surface at (u, v) from the control values in index-list order (components unused by an
// attribute stay 0), straight from its definition.
inline Vec3d Surface(const PatchKind& kind, const std::vector<Vec3d>& q, double u, double v)
{
    const int n = kind.degree;
    Vec3d x{};
    const auto add = [&x](double w, const Vec3d& p) {
        for (int c = 0; c < 3; ++c) x[c] += w * p[c];
    };
    switch (kind.family) {
    case Family::Rectangle:
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) add(Bernstein(n, i, u) * Bernstein(n, j, v), q[i + (n + 1) * j]);
        break;
    case Family::Cylinder:
        for (int i = 0; i <= n; ++i) {
            add((1 - v) * Bernstein(n, i, u), q[i]);
            add(v * Bernstein(n, i, u), q[n + 1 + i]);
        }
        break;
    case Family::Triangle:
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i + j <= n; ++i) {
                const double w = 1 - u - v;
                add(Binomial(n, j) * Binomial(n - j, i) * std::pow(u, i) * std::pow(v, j) * std::pow(w, n - i - j),
                    q[j * (2 * n + 3 - j) / 2 + i]);
            }
        break;
    }
    return x;
}

// The unit normal Su x Sv at (u, v), by central differences of the polynomial (it extends past
// the domain); (0, 0, 0) where the cross product vanishes.
inline Vec3d SurfaceNormal(const PatchKind& kind, const std::vector<Vec3d>& q, double u, double v)
{
    const double h = 1e-5;
    Vec3d su, sv;
    const Vec3d a = Surface(kind, q, u + h, v), b = Surface(kind, q, u - h, v);
    const Vec3d c = Surface(kind, q, u, v + h), d = Surface(kind, q, u, v - h);
    for (int i = 0; i < 3; ++i) su[i] = (a[i] - b[i]) / (2 * h), sv[i] = (c[i] - d[i]) / (2 * h);
    Vec3d n{su[1] * sv[2] - su[2] * sv[1], su[2] * sv[0] - su[0] * sv[2], su[0] * sv[1] - su[1] * sv[0]};
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (length < 1e-9) return {};
    for (double& c2 : n) c2 /= length;
    return n;
}

}  // namespace Vesk::Fixture
