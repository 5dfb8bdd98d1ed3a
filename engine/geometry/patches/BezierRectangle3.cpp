#include "engine/geometry/patches/BezierRectangle3.h"

#include "engine/geometry/patches/PatchSubdivision.h"

namespace Vesk {

using namespace PatchSubdivision;

constinit const TypeRecord BezierRectangle3::TYPE("BezierRectangle3", &BezierRectangle::TYPE);

BezierRectangle3::BezierRectangle3(const std::array<std::int32_t, 16>& indices)
    : BezierRectangle(3, {indices.begin(), indices.end()})
{
}

std::unique_ptr<StringTree> BezierRectangle3::DumpFields(bool expand)
{
    if (!expand) return StringTree::Collapsed<BezierRectangle3>(*this);
    return DumpKind<BezierRectangle>(*this, TYPE, {});
}

namespace {

struct NoLine {};

// Positions, colours and texture coordinates carry per corner their second derivatives along u
// and v and the mixed fourth: Fuu is linear along u with Fuuvv as its second derivative along v,
// Fvv the other way round, and Fuuvv is bilinear.
template <class T>
struct ValueCorner {
    T uu, vv, uuvv;
};

template <class T>
struct ValueField {
    using Corner = ValueCorner<T>;
    using ULine = NoLine;
    using VLine = NoLine;
    T* values;

    Corner AlongU(std::int32_t a, std::int32_t b, std::int32_t m, const Corner& ca, const Corner& cb, NoLine, float x)
    {
        const T uu = Mean(ca.uu, cb.uu), uuvv = Mean(ca.uuvv, cb.uuvv);
        values[m] = Midpoint(values[a], values[b], x, uu);
        return {uu, Midpoint(ca.vv, cb.vv, x, uuvv), uuvv};
    }
    Corner AlongV(std::int32_t a, std::int32_t b, std::int32_t m, const Corner& ca, const Corner& cb, NoLine, float x)
    {
        const T vv = Mean(ca.vv, cb.vv), uuvv = Mean(ca.uuvv, cb.uuvv);
        values[m] = Midpoint(values[a], values[b], x, vv);
        return {Midpoint(ca.uu, cb.uu, x, uuvv), vv, uuvv};
    }
    static NoLine MidULine(NoLine, NoLine, float) { return {}; }
    static NoLine MidVLine(NoLine, NoLine, float) { return {}; }
};

// The tangents Xu and Xv. Xu's second derivative along u is Xuuu, constant along each edge along
// u (with Xuuuvv across); along v it is Xuvv, held per corner. Xv likewise with Xvvv and Xuuv.
struct TangentCorner {
    Vector3 uuv, uvv;
};

struct TangentField {
    using Corner = TangentCorner;
    using ULine = Line<Vector3>;  // Xuuu and, across, Xuuuvv
    using VLine = Line<Vector3>;  // Xvvv and, across, Xuuvvv
    Vector3* tu;
    Vector3* tv;

    Corner AlongU(std::int32_t a, std::int32_t b, std::int32_t m, const Corner& ca, const Corner& cb,
                  const ULine& line, float x)
    {
        const Vector3 uuv = Mean(ca.uuv, cb.uuv);
        tu[m] = Midpoint(tu[a], tu[b], x, line.second);
        tv[m] = Midpoint(tv[a], tv[b], x, uuv);
        return {uuv, Midpoint(ca.uvv, cb.uvv, x, line.across)};
    }
    Corner AlongV(std::int32_t a, std::int32_t b, std::int32_t m, const Corner& ca, const Corner& cb,
                  const VLine& line, float x)
    {
        const Vector3 uvv = Mean(ca.uvv, cb.uvv);
        tu[m] = Midpoint(tu[a], tu[b], x, uvv);
        tv[m] = Midpoint(tv[a], tv[b], x, line.second);
        return {Midpoint(ca.uuv, cb.uuv, x, line.across), uvv};
    }
    static ULine MidULine(const ULine& a, const ULine& b, float x) { return MidLine(a, b, x); }
    static VLine MidVLine(const VLine& a, const VLine& b, float x) { return MidLine(a, b, x); }
};

// The control grid P(i, j) with its finite differences.
template <class T>
struct Grid {
    const T* p;
    T operator()(int i, int j) const { return p[i + 4 * j]; }
    // Second and third differences along u starting at column i of row j, and along v.
    T U2(int i, int j) const { return (*this)(i, j) - (*this)(i + 1, j) * 2.0f + (*this)(i + 2, j); }
    T V2(int i, int j) const { return (*this)(i, j) - (*this)(i, j + 1) * 2.0f + (*this)(i, j + 2); }
    T U3(int j) const { return (*this)(3, j) - (*this)(2, j) * 3.0f + (*this)(1, j) * 3.0f - (*this)(0, j); }
    T V3(int i) const { return (*this)(i, 3) - (*this)(i, 2) * 3.0f + (*this)(i, 1) * 3.0f - (*this)(i, 0); }
};

template <class T>
T SecondDifference(const T& a, const T& b, const T& c)
{
    return a - b * 2.0f + c;
}

// Positions, colours or texture coordinates: corners, then the top block's exact derivatives.
template <class T>
void FillValues(T* values, const T* controls, std::int32_t level)
{
    const Grid<T> p{controls};
    const std::int32_t s = 1 << level;
    Block<ValueField<T>> block;
    for (int su = 0; su < 2; ++su)
        for (int sv = 0; sv < 2; ++sv) {
            const int I = 3 * su, J = 3 * sv;
            block.vertex[su][sv] = GridCorner(s, su, sv);
            values[block.vertex[su][sv]] = p(I, J);
            block.corner[su][sv] = {p.U2(su, J) * 6.0f, p.V2(I, sv) * 6.0f,
                                    SecondDifference(p.U2(su, sv), p.U2(su, sv + 1), p.U2(su, sv + 2)) * 36.0f};
        }
    if (level == 0) return;
    ValueField<T> field{values};
    SubdivideBlock(field, block, level - 1, 0.25f);
}

void FillTangents(Vector3* tu, Vector3* tv, const Vector3* controls, std::int32_t level)
{
    const Grid<Vector3> p{controls};
    const std::int32_t s = 1 << level;
    Block<TangentField> block;
    for (int su = 0; su < 2; ++su)
        for (int sv = 0; sv < 2; ++sv) {
            const int I = 3 * su, J = 3 * sv;
            const std::int32_t k = GridCorner(s, su, sv);
            block.vertex[su][sv] = k;
            tu[k] = (p(2 * su + 1, J) - p(2 * su, J)) * 3.0f;
            tv[k] = (p(I, 2 * sv + 1) - p(I, 2 * sv)) * 3.0f;
            block.corner[su][sv] = {(p.U2(su, 2 * sv + 1) - p.U2(su, 2 * sv)) * 18.0f,
                                    (p.V2(2 * su + 1, sv) - p.V2(2 * su, sv)) * 18.0f};
        }
    for (int side = 0; side < 2; ++side) {
        block.uLine[side] = {p.U3(3 * side) * 6.0f,
                             SecondDifference(p.U3(side), p.U3(side + 1), p.U3(side + 2)) * 36.0f};
        block.vLine[side] = {p.V3(3 * side) * 6.0f,
                             SecondDifference(p.V3(side), p.V3(side + 1), p.V3(side + 2)) * 36.0f};
    }
    if (level == 0) return;
    TangentField field{tu, tv};
    SubdivideBlock(field, block, level - 1, 0.25f);
}

}  // namespace

void BezierRectangle3::Evaluate(std::int32_t level, const Controls& controls, const Output& out) const
{
    FillValues(out.positions, controls.points, level);
    if (out.tu) FillTangents(out.tu, out.tv, controls.points, level);
    if (out.colors) FillValues(out.colors, controls.colors, level);
    if (out.uvs) FillValues(out.uvs, controls.uvs, level);
}

}  // namespace Vesk
