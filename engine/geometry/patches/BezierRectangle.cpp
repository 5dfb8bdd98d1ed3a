/*
 * Supplies the grid layout of the rectangle patches and evaluates the biquadratic one without
 * computing basis functions at the vertices. Evaluate sets the four grid corners from the control
 * values, derives the second derivatives on the four edges, and hands both to SubdivideBlock,
 * which fills the rest through the midpoint rules of QuadraticField. Positions, colours and
 * texture coordinates share one path; the tangents are subdivided as surfaces of their own, so
 * normals do not depend on differences between neighbouring vertices.
 */
#include "engine/geometry/patches/BezierRectangle.h"

#include "engine/geometry/patches/PatchSubdivision.h"

namespace Vesk {

using namespace PatchSubdivision;

constinit const TypeRecord BezierRectangle::TYPE("BezierRectangle", &BezierPatch::TYPE);
constinit const TypeRecord BezierRectangle2::TYPE("BezierRectangle2", &BezierRectangle::TYPE);

std::int32_t BezierRectangle::GetVerticesPerPatch(std::int32_t level) const
{
    // One more vertex than cells per side: level 2 has 4 cells and 5 vertices a side, so 25 in
    // all.
    const std::int32_t side = (1 << level) + 1;
    return side * side;
}

// Two triangles for each of the 2^L x 2^L cells: 2 at level 0, 32 at level 2.
std::int32_t BezierRectangle::GetTrianglesPerPatch(std::int32_t level) const { return 2 << (2 * level); }

void BezierRectangle::BuildIndices(std::int32_t level, std::int32_t* triangles, std::int32_t vertexStart) const
{
    WriteGridTriangles(triangles, 1 << level, 1 << level, vertexStart);
}

std::unique_ptr<StringTree> BezierRectangle::DumpFields(bool expand)
{
    if (!expand) return StringTree::Collapsed<BezierRectangle>(*this);
    return DumpKind<BezierPatch>(*this, TYPE, {});
}

// ---------------------------------------------------------------- BezierRectangle2

BezierRectangle2::BezierRectangle2(const std::array<std::int32_t, 9>& indices)
    : BezierRectangle(2, {indices.begin(), indices.end()})
{
}

std::unique_ptr<StringTree> BezierRectangle2::DumpFields(bool expand)
{
    if (!expand) return StringTree::Collapsed<BezierRectangle2>(*this);
    return DumpKind<BezierRectangle>(*this, TYPE, {});
}

namespace {

// The second derivatives held on the edges are enough for a quadratic field, so the corners carry
// no data.
struct NoCorner {};

// A quantity of degree 2 along both parameters: its second derivative along u is held per edge
// along u (constant there) and varies across with the twist; likewise along v.
template <class T>
struct QuadraticField {
    using Corner = NoCorner;
    using ULine = Line<T>;
    using VLine = Line<T>;
    T* values;

    NoCorner AlongU(std::int32_t a, std::int32_t b, std::int32_t m, NoCorner, NoCorner, const Line<T>& line, float x)
    {
        // A quadratic's midpoint is the mean of its ends less a share of its second derivative.
        // For u squared over 0 to 1 the ends give 0.5, the second derivative 2 takes off an eighth
        // of itself, and 0.25 remains, exactly the value at u = 0.5.
        values[m] = Midpoint(values[a], values[b], x, line.second);
        return {};
    }
    NoCorner AlongV(std::int32_t a, std::int32_t b, std::int32_t m, NoCorner, NoCorner, const Line<T>& line, float x)
    {
        values[m] = Midpoint(values[a], values[b], x, line.second);
        return {};
    }
    // A line halfway between two parallel edges needs its own second derivative, which comes from
    // both edges and is corrected by their across term.
    static Line<T> MidULine(const Line<T>& a, const Line<T>& b, float x) { return MidLine(a, b, x); }
    static Line<T> MidVLine(const Line<T>& a, const Line<T>& b, float x) { return MidLine(a, b, x); }
};

// Fills a grid whose corners are set, from the second derivatives on its four edges.
template <class T>
void SubdivideQuadratic(T* values, std::int32_t level, const Line<T>& bottom, const Line<T>& top, const Line<T>& left,
                        const Line<T>& right)
{
    const std::int32_t s = 1 << level;
    QuadraticField<T> field{values};
    Block<QuadraticField<T>> block{};
    for (int su = 0; su < 2; ++su)
        for (int sv = 0; sv < 2; ++sv) block.vertex[su][sv] = GridCorner(s, su, sv);
    // The u lines are ordered by v (bottom, top) and the v lines by u (left, right), matching the
    // second and first subscripts of vertex.
    block.uLine[0] = bottom, block.uLine[1] = top;
    block.vLine[0] = left, block.vLine[1] = right;
    // Passing level - 1 requires a level of at least 1; the callers return early at level 0.
    SubdivideBlock(field, block, level - 1, 0.25f);
}

// Positions, colours or texture coordinates: the corners are control values 0, 2, 6 and 8.
template <class T>
void FillValues(T* values, const T* controls, std::int32_t level)
{
    const auto q = [controls](int i, int j) { return controls[i + 3 * j]; };
    const std::int32_t s = 1 << level;
    for (int su = 0; su < 2; ++su)
        for (int sv = 0; sv < 2; ++sv) values[GridCorner(s, su, sv)] = q(2 * su, 2 * sv);
    if (level == 0) return;
    // The mixed fourth derivative, twice in u and twice in v, which is constant over a
    // biquadratic. It is the second difference of second differences, with weights 1 at corners,
    // -2 at edge middles and 4 at the centre, times 2 for each parameter.
    const T twist = (q(0, 0) + q(2, 0) + q(0, 2) + q(2, 2) - (q(1, 0) + q(0, 1) + q(2, 1) + q(1, 2)) * 2.0f +
                     q(1, 1) * 4.0f) * 4.0f;
    // Each boundary edge is the quadratic curve of its own three controls. A row 0, 0, 1 gives (0
    // - 0 + 1) x 2 = 2, the second derivative of u squared.
    const auto alongU = [&](int j) { return Line<T>{(q(0, j) - q(1, j) * 2.0f + q(2, j)) * 2.0f, twist}; };
    const auto alongV = [&](int i) { return Line<T>{(q(i, 0) - q(i, 1) * 2.0f + q(i, 2)) * 2.0f, twist}; };
    SubdivideQuadratic(values, level, alongU(0), alongU(2), alongV(0), alongV(2));
}

// The partial derivatives: Tu is linear along u and quadratic along v, Tv the other way round.
void FillTangents(Vector3* tu, Vector3* tv, const Vector3* controls, std::int32_t level)
{
    const auto q = [controls](int i, int j) { return controls[i + 3 * j]; };
    const std::int32_t s = 1 << level;
    for (int su = 0; su < 2; ++su)
        for (int sv = 0; sv < 2; ++sv) {
            // The end derivative of a quadratic is twice the difference of its last two controls
            // there: su = 0 uses columns 0 and 1, su = 1 uses columns 1 and 2.
            tu[GridCorner(s, su, sv)] = (q(su + 1, 2 * sv) - q(su, 2 * sv)) * 2.0f;
            tv[GridCorner(s, su, sv)] = (q(2 * su, sv + 1) - q(2 * su, sv)) * 2.0f;
        }
    if (level == 0) return;
    // Tu does not curve along u, nor Tv along v, so those edges have no second derivative to pass.
    const Line<Vector3> none{};
    // Tu along v on the edges u = 0 and 1; Tv along u on the edges v = 0 and 1.
    const auto tuAlongV = [&](int i) {
        // One factor 2 comes from the derivative along u, the other from the second difference
        // along v. The across part is empty because this value changes only linearly with u.
        return Line<Vector3>{((q(i + 1, 0) - q(i, 0)) - (q(i + 1, 1) - q(i, 1)) * 2.0f + (q(i + 1, 2) - q(i, 2))) * 4.0f,
                             {}};
    };
    const auto tvAlongU = [&](int j) {
        return Line<Vector3>{((q(0, j + 1) - q(0, j)) - (q(1, j + 1) - q(1, j)) * 2.0f + (q(2, j + 1) - q(2, j))) * 4.0f,
                             {}};
    };
    // The two calls mirror each other: Tu curves on the left and right edges, Tv on the bottom and
    // top.
    SubdivideQuadratic(tu, level, none, none, tuAlongV(0), tuAlongV(1));
    SubdivideQuadratic(tv, level, tvAlongU(0), tvAlongU(1), none, none);
}

}  // namespace

void BezierRectangle2::Evaluate(std::int32_t level, const Controls& controls, const Output& out) const
{
    FillValues(out.positions, controls.points, level);
    // Tangents come from the control points, not from the positions just written; a non-null tu
    // implies that tv is there too, as Tessellate sets both together.
    if (out.tu) FillTangents(out.tu, out.tv, controls.points, level);
    if (out.colors) FillValues(out.colors, controls.colors, level);
    if (out.uvs) FillValues(out.uvs, controls.uvs, level);
}

}  // namespace Vesk
