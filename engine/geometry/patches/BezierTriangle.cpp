#include "engine/geometry/patches/BezierTriangle.h"

#include "engine/geometry/patches/PatchSubdivision.h"

namespace Vesk {

using namespace PatchSubdivision;

constinit const TypeRecord BezierTriangle::TYPE("BezierTriangle", &BezierPatch::TYPE);
constinit const TypeRecord BezierTriangle2::TYPE("BezierTriangle2", &BezierTriangle::TYPE);
constinit const TypeRecord BezierTriangle3::TYPE("BezierTriangle3", &BezierTriangle::TYPE);

std::int32_t BezierTriangle::GetVerticesPerPatch(std::int32_t level) const
{
    const std::int32_t k = 1 << level;
    return (k + 1) * (k + 2) / 2;
}

std::int32_t BezierTriangle::GetTrianglesPerPatch(std::int32_t level) const { return 1 << (2 * level); }

void BezierTriangle::WriteTriangleIndices(std::int32_t* out, std::int32_t level, std::int32_t vertexStart)
{
    const std::int32_t k = 1 << level;
    const auto row = [k](std::int32_t y) { return y * (2 * k + 3 - y) / 2; };
    for (std::int32_t y = 0; y < k; ++y)
        for (std::int32_t x = 0; x < k - y; ++x) {
            const std::int32_t a = vertexStart + row(y) + x, b = vertexStart + row(y + 1) + x;
            *out++ = a, *out++ = a + 1, *out++ = b;
            if (x + y + 1 < k) *out++ = a + 1, *out++ = b + 1, *out++ = b;
        }
}

void BezierTriangle::BuildIndices(std::int32_t level, std::int32_t* triangles, std::int32_t vertexStart) const
{
    WriteTriangleIndices(triangles, level, vertexStart);
}

std::unique_ptr<StringTree> BezierTriangle::DumpFields(bool expand)
{
    if (!expand) return StringTree::Collapsed<BezierTriangle>(*this);
    return DumpKind<BezierPatch>(*this, TYPE, {});
}

namespace {

// The control net of degree n: P(i, j) at entry j(2n + 3 - j) / 2 + i.
template <class T>
struct Net {
    const T* p;
    int degree;
    T operator()(int i, int j) const { return p[j * (2 * degree + 3 - j) / 2 + i]; }
};

// The control entry (i, j) whose differences give the derivatives at corner 0, 1 or 2, for a net
// of degree n with `step` = n - 1 (the quadratic's second derivatives are the same everywhere).
struct CornerBase {
    int i, j;
};
CornerBase BaseOf(int corner, int step) { return corner == 1 ? CornerBase{step, 0} : CornerBase{0, corner == 2 ? step : 0}; }

// Second derivatives along u, v and t at a corner: n(n - 1) times the second differences of the
// net from the corner's base; for the quadratic, one base serves all three corners.
template <class T>
TriangleCorner<T> CornerSeconds(const Net<T>& p, int corner)
{
    const int n = p.degree;
    const CornerBase c = BaseOf(corner, n - 2);
    const float f = static_cast<float>(n * (n - 1));
    const int i = c.i, j = c.j;
    return {{(p(i, j) - p(i + 1, j) * 2.0f + p(i + 2, j)) * f, (p(i, j) - p(i, j + 1) * 2.0f + p(i, j + 2)) * f,
             (p(i + 2, j) - p(i + 1, j + 1) * 2.0f + p(i, j + 2)) * f}};
}

template <class T>
void FillValues(T* values, const Net<T>& p, std::int32_t level)
{
    const std::int32_t k = 1 << level, last = k * (k + 3) / 2;
    const int n = p.degree;
    values[0] = p(0, 0);
    values[k] = p(n, 0);
    values[last] = p(0, n);
    if (level == 0) return;
    SubdivideUpright(values, 0, k, last, CornerSeconds(p, 0), CornerSeconds(p, 1), CornerSeconds(p, 2), level - 1,
                     0.25f);
}

// Su and Sv: n(P(i + 1, j) - P(i, j)) and n(P(i, j + 1) - P(i, j)) from the corner's base. Their
// second derivatives are constant for the cubic and none for the quadratic.
void FillTangents(Vector3* tu, Vector3* tv, const Net<Vector3>& p, std::int32_t level)
{
    const std::int32_t k = 1 << level, last = k * (k + 3) / 2;
    const std::int32_t vertex[3] = {0, k, last};
    const float n = static_cast<float>(p.degree);
    for (int corner = 0; corner < 3; ++corner) {
        const CornerBase c = BaseOf(corner, p.degree - 1);
        tu[vertex[corner]] = (p(c.i + 1, c.j) - p(c.i, c.j)) * n;
        tv[vertex[corner]] = (p(c.i, c.j + 1) - p(c.i, c.j)) * n;
    }
    if (level == 0) return;
    TriangleCorner<Vector3> u{}, v{};
    if (p.degree == 3) {
        u = {{(p(3, 0) - p(2, 0) * 3.0f + p(1, 0) * 3.0f - p(0, 0)) * 6.0f,
              (p(1, 2) - p(1, 1) * 2.0f + p(1, 0) - p(0, 2) + p(0, 1) * 2.0f - p(0, 0)) * 6.0f,
              (p(3, 0) - p(2, 0) - p(2, 1) * 2.0f + p(1, 1) * 2.0f + p(1, 2) - p(0, 2)) * 6.0f}};
        v = {{(p(2, 1) - p(1, 1) * 2.0f + p(0, 1) - p(2, 0) + p(1, 0) * 2.0f - p(0, 0)) * 6.0f,
              (p(0, 3) - p(0, 2) * 3.0f + p(0, 1) * 3.0f - p(0, 0)) * 6.0f,
              (p(2, 1) - p(2, 0) + p(1, 1) * 2.0f - p(1, 2) * 2.0f + p(0, 3) - p(0, 2)) * 6.0f}};
    }
    SubdivideUpright(tu, 0, k, last, u, u, u, level - 1, 0.25f);
    SubdivideUpright(tv, 0, k, last, v, v, v, level - 1, 0.25f);
}

}  // namespace

void BezierTriangle::Evaluate(std::int32_t level, const Controls& controls, const Output& out) const
{
    const int degree = GetControlQuantity() == 6 ? 2 : 3;
    FillValues(out.positions, Net<Vector3>{controls.points, degree}, level);
    if (out.tu) FillTangents(out.tu, out.tv, Net<Vector3>{controls.points, degree}, level);
    if (out.colors) FillValues(out.colors, Net<ColorRGB>{controls.colors, degree}, level);
    if (out.uvs) FillValues(out.uvs, Net<Vector2>{controls.uvs, degree}, level);
}

// ---------------------------------------------------------------- the two degrees

BezierTriangle2::BezierTriangle2(const std::array<std::int32_t, 6>& indices)
    : BezierTriangle(2, {indices.begin(), indices.end()})
{
}

std::unique_ptr<StringTree> BezierTriangle2::DumpFields(bool expand)
{
    if (!expand) return StringTree::Collapsed<BezierTriangle2>(*this);
    return DumpKind<BezierTriangle>(*this, TYPE, {});
}

BezierTriangle3::BezierTriangle3(const std::array<std::int32_t, 10>& indices)
    : BezierTriangle(3, {indices.begin(), indices.end()})
{
}

std::unique_ptr<StringTree> BezierTriangle3::DumpFields(bool expand)
{
    if (!expand) return StringTree::Collapsed<BezierTriangle3>(*this);
    return DumpKind<BezierTriangle>(*this, TYPE, {});
}

}  // namespace Vesk
