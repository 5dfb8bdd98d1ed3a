/*
 * Turns two Bezier curves into a grid of vertices on the straight lines that join them. Evaluate
 * fills the first and last grid rows from the curves and then the rows between them, once for
 * positions and again for the tangents, colours and texture coordinates that are asked for. The
 * vertex count, the triangle count and the index writer must describe the same grid: columns
 * follow the level passed in, rows the patch's own cylinder level. The quadratic and cubic kinds
 * differ in their number of controls, from which the degree is worked out.
 */
#include "engine/geometry/patches/BezierCylinder.h"

#include "engine/core/Stream.h"
#include "engine/geometry/patches/PatchSubdivision.h"

#include <utility>

namespace Vesk {

using namespace PatchSubdivision;

constinit const TypeRecord BezierCylinder::TYPE("BezierCylinder", &BezierPatch::TYPE);
constinit const TypeRecord BezierCylinder2::TYPE("BezierCylinder2", &BezierCylinder::TYPE);
constinit const TypeRecord BezierCylinder3::TYPE("BezierCylinder3", &BezierCylinder::TYPE);

std::int32_t BezierCylinder::GetVerticesPerPatch(std::int32_t level) const
{
    // Rows times columns: cylinder level 1 at level 2 gives 3 x 5 = 15 vertices.
    return ((1 << m_cylinderLevel) + 1) * ((1 << level) + 1);
}

std::int32_t BezierCylinder::GetTrianglesPerPatch(std::int32_t level) const
{
    // Two triangles a cell: cylinder level 1 at level 2 has 2 x 4 cells, and 2 << 3 is 16.
    return 2 << (m_cylinderLevel + level);
}

void BezierCylinder::BuildIndices(std::int32_t level, std::int32_t* triangles, std::int32_t vertexStart) const
{
    WriteGridTriangles(triangles, 1 << level, 1 << m_cylinderLevel, vertexStart);
}

namespace {

// The curve's second derivative at its start and end: constant for the quadratic.
template <class T>
std::pair<T, T> CurveSeconds(const T* q, int degree)
{
    // From the second differences of the controls, times n (n - 1): 2 for a quadratic, 6 for a
    // cubic. A cubic's second derivative is linear in u, so its two end values determine it.
    // Controls 0, 0, 1 describe u squared and give 2 at both ends.
    if (degree == 2) {
        const T d = (q[0] - q[1] * 2.0f + q[2]) * 2.0f;
        return {d, d};
    }
    return {(q[0] - q[1] * 2.0f + q[2]) * 6.0f, (q[1] - q[2] * 2.0f + q[3]) * 6.0f};
}

// Positions, colours or texture coordinates of a grid whose last row starts at vertex `last`.
template <class T>
void FillValues(T* values, const T* controls, int degree, std::int32_t level, std::int32_t rowLevel)
{
    // With level 2 and row level 1, s is 4, a row holds 5 vertices and the last row starts at
    // vertex 10.
    const std::int32_t s = 1 << level, last = (1 << rowLevel) * (s + 1);
    for (int k = 0; k < 2; ++k) {
        const T* curve = controls + k * (degree + 1);
        const std::int32_t row = k * last;
        // A Bezier curve meets its first and last controls, so the row's ends are copied exactly.
        // They must be in place before the subdivision, which works inward from them.
        values[row] = curve[0];
        values[row + s] = curve[degree];
        if (level == 0) continue;
        const auto [start, end] = CurveSeconds(curve, degree);
        SubdivideCurve(values, row, row + s, level - 1, 0.25f, start, end);
    }
    // The surface is linear in v, so averaging rows gives exact values. At row level 0 the two
    // curves are the whole grid.
    if (rowLevel > 0) FillRows(values, 0, last, rowLevel - 1, s + 1);
}

// Tu along the curves (its second derivative is the curve's constant third derivative, none for
// the quadratic); Tv along the lines, C1 - C0 up to a positive factor.
void FillTangents(Vector3* tu, Vector3* tv, const Vector3* positions, const Vector3* controls, int degree,
                  std::int32_t level, std::int32_t rowLevel)
{
    const std::int32_t s = 1 << level, last = (1 << rowLevel) * (s + 1);
    const float n = static_cast<float>(degree);
    const Vector3* c1 = controls + degree + 1;
    for (int k = 0; k < 2; ++k) {
        const Vector3* curve = controls + k * (degree + 1);
        const std::int32_t row = k * last;
        // The end tangents of a Bezier curve are n times its first and last control differences.
        tu[row] = (curve[1] - curve[0]) * n;
        tu[row + s] = (curve[degree] - curve[degree - 1]) * n;
        tv[row] = (c1[0] - controls[0]) * n;
        tv[row + s] = (c1[degree] - controls[degree]) * n;
        if (level == 0) continue;
        const Vector3 third =
            degree == 2 ? Vector3::Zero() : ((curve[1] - curve[2]) * 3.0f + curve[3] - curve[0]) * 6.0f;
        SubdivideCurve(tu, row, row + s, level - 1, 0.25f, third, third);
    }
    // Reads the finished positions of the two boundary rows, so Evaluate has to fill the positions
    // first. The factor n of the end columns is absent here, so only Tv's direction can be
    // compared between columns.
    for (std::int32_t a = 1; a < s; ++a) tv[a] = tv[last + a] = positions[last + a] - positions[a];
    if (rowLevel == 0) return;
    FillRows(tu, 0, last, rowLevel - 1, s + 1);
    FillRows(tv, 0, last, rowLevel - 1, s + 1);
}

}  // namespace

void BezierCylinder::Evaluate(std::int32_t level, const Controls& controls, const Output& out) const
{
    // Half the controls belong to each curve, and a curve has one more control than its degree: 6
    // gives 2, 8 gives 3.
    const int degree = GetControlQuantity() / 2 - 1;
    FillValues(out.positions, controls.points, degree, level, m_cylinderLevel);
    // Tu stands for both tangents here: where it is given, Tv is written too.
    if (out.tu) FillTangents(out.tu, out.tv, out.positions, controls.points, degree, level, m_cylinderLevel);
    if (out.colors) FillValues(out.colors, controls.colors, degree, level, m_cylinderLevel);
    if (out.uvs) FillValues(out.uvs, controls.uvs, degree, level, m_cylinderLevel);
}

// ---------------------------------------------------------------- scene stream and dumps

void BezierCylinder::Load(Stream& stream, StreamLink& link)
{
    BezierPatch::Load(stream, link);
    stream.Read(m_cylinderLevel);
    // The level is used as a shift count for the grid's size, so it must be in range before the
    // patch is counted or tessellated.
    if (m_cylinderLevel < 0 || m_cylinderLevel > MAX_LEVEL) stream.Fail();
}

void BezierCylinder::Save(Stream& stream) const
{
    BezierPatch::Save(stream);
    stream.Write(m_cylinderLevel);
}

std::int32_t BezierCylinder::GetDiskUsed() const { return BezierPatch::GetDiskUsed() + 4; }

std::int32_t BezierCylinder::GetMemoryUsed() const
{
    return BezierPatch::GetMemoryUsed() + static_cast<std::int32_t>(sizeof(BezierCylinder) - sizeof(BezierPatch));
}

std::unique_ptr<StringTree> BezierCylinder::DumpFields(bool expand)
{
    if (!expand) return StringTree::Collapsed<BezierCylinder>(*this);
    return DumpKind<BezierPatch>(*this, TYPE, {FormatInt("cyln level =", m_cylinderLevel)});
}

BezierCylinder2::BezierCylinder2(const std::array<std::int32_t, 6>& indices)
    : BezierCylinder(2, {indices.begin(), indices.end()})
{
}

std::unique_ptr<StringTree> BezierCylinder2::DumpFields(bool expand)
{
    if (!expand) return StringTree::Collapsed<BezierCylinder2>(*this);
    return DumpKind<BezierCylinder>(*this, TYPE, {});
}

BezierCylinder3::BezierCylinder3(const std::array<std::int32_t, 8>& indices)
    : BezierCylinder(3, {indices.begin(), indices.end()})
{
}

std::unique_ptr<StringTree> BezierCylinder3::DumpFields(bool expand)
{
    if (!expand) return StringTree::Collapsed<BezierCylinder3>(*this);
    return DumpKind<BezierCylinder>(*this, TYPE, {});
}

}  // namespace Vesk
