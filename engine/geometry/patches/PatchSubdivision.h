#pragma once
// The midpoint rules of patch tessellation, each written once for every quantity it serves
// (positions, colours, texture coordinates and the tangents), so that a grid point shared by two
// blocks or triangles is computed by the same rule from the same values and gets one value.
//
// The rule: for a quantity F with values Fa and Fb at the ends of an edge, F at the edge's
// midpoint is (Fa + Fb - x F'') / 2, where F'' is F's second derivative along the edge at the
// midpoint and x a quarter of the edge's squared parameter length. It is exact for every F of
// degree 3 or less along the edge, so no grid point evaluates the Bernstein basis.

#include <cstdint>

namespace Vesk::PatchSubdivision {

template <class T>
T Mean(const T& a, const T& b)
{
    return (a + b) * 0.5f;
}

template <class T>
T Midpoint(const T& a, const T& b, float x, const T& second)
{
    return (a + b - second * x) * 0.5f;
}

// ---------------------------------------------------------------- rectangle blocks

// The triangles of a grid of `columns` x `rows` cells whose vertex of column a and row b is
// vertexStart + b(columns + 1) + a: per cell (p, p + 1, q) and (p + 1, q + 1, q), q above p.
inline void WriteGridTriangles(std::int32_t* out, std::int32_t columns, std::int32_t rows, std::int32_t vertexStart)
{
    for (std::int32_t b = 0; b < rows; ++b)
        for (std::int32_t a = 0; a < columns; ++a) {
            const std::int32_t p = vertexStart + b * (columns + 1) + a, q = p + columns + 1;
            *out++ = p, *out++ = p + 1, *out++ = q;
            *out++ = p + 1, *out++ = q + 1, *out++ = q;
        }
}

// Vertex number of the corner on u side su and v side sv of a square grid of s x s cells.
inline std::int32_t GridCorner(std::int32_t s, int su, int sv) { return su * s + sv * s * (s + 1); }

// A second derivative held per edge of a block, constant along the edge, with its own second
// derivative across the edge (so the block's middle line follows by the midpoint rule).
template <class T>
struct Line {
    T second;
    T across;
};

template <class T>
Line<T> MidLine(const Line<T>& a, const Line<T>& b, float x)
{
    const T across = Mean(a.across, b.across);
    return {Midpoint(a.second, b.second, x, across), across};
}

// One square block of a rectangle grid: corner vertex numbers and what the field holds per corner,
// indexed [u side][v side], and per edge: uLine[v side] for the edges along u, vLine[u side] for
// the edges along v.
template <class Field>
struct Block {
    std::int32_t vertex[2][2];
    typename Field::Corner corner[2][2];
    typename Field::ULine uLine[2];
    typename Field::VLine vLine[2];
};

// Fills every grid vertex inside the block: the four edge midpoints, the centre (along u between
// the left and right midpoints, on the block's middle line), then the four quarters with a
// quarter of the scale while depth allows. A Field writes its per-vertex quantities at an edge's
// midpoint and returns its corner record there:
//   Corner AlongU(a, b, m, corner a, corner b, uLine, x);   Corner AlongV(a, b, m, ..., vLine, x);
//   ULine MidULine(uLine 0, uLine 1, x);                      VLine MidVLine(vLine 0, vLine 1, x).
template <class Field>
void SubdivideBlock(Field& field, const Block<Field>& b, std::int32_t depth, float x)
{
    using Corner = typename Field::Corner;
    const std::int32_t c00 = b.vertex[0][0], c01 = b.vertex[0][1], c10 = b.vertex[1][0], c11 = b.vertex[1][1];
    const std::int32_t mb = (c00 + c10) / 2, mt = (c01 + c11) / 2, ml = (c00 + c01) / 2, mr = (c10 + c11) / 2;
    const std::int32_t mc = (ml + mr) / 2;

    // The 3 x 3 lattice of the block, [u index][v index], and its lines.
    const std::int32_t vertex[3][3] = {{c00, ml, c01}, {mb, mc, mt}, {c10, mr, c11}};
    Corner corner[3][3];
    corner[0][0] = b.corner[0][0], corner[0][2] = b.corner[0][1];
    corner[2][0] = b.corner[1][0], corner[2][2] = b.corner[1][1];
    corner[1][0] = field.AlongU(c00, c10, mb, b.corner[0][0], b.corner[1][0], b.uLine[0], x);
    corner[1][2] = field.AlongU(c01, c11, mt, b.corner[0][1], b.corner[1][1], b.uLine[1], x);
    corner[0][1] = field.AlongV(c00, c01, ml, b.corner[0][0], b.corner[0][1], b.vLine[0], x);
    corner[2][1] = field.AlongV(c10, c11, mr, b.corner[1][0], b.corner[1][1], b.vLine[1], x);
    const typename Field::ULine uLine[3] = {b.uLine[0], field.MidULine(b.uLine[0], b.uLine[1], x), b.uLine[1]};
    const typename Field::VLine vLine[3] = {b.vLine[0], field.MidVLine(b.vLine[0], b.vLine[1], x), b.vLine[1]};
    corner[1][1] = field.AlongU(ml, mr, mc, corner[0][1], corner[2][1], uLine[1], x);
    if (depth < 1) return;

    // Quarters in the order lower left, upper left, lower right, upper right.
    for (int qu = 0; qu < 2; ++qu)
        for (int qv = 0; qv < 2; ++qv) {
            Block<Field> quarter;
            for (int su = 0; su < 2; ++su)
                for (int sv = 0; sv < 2; ++sv) {
                    quarter.vertex[su][sv] = vertex[qu + su][qv + sv];
                    quarter.corner[su][sv] = corner[qu + su][qv + sv];
                }
            quarter.uLine[0] = uLine[qv], quarter.uLine[1] = uLine[qv + 1];
            quarter.vLine[0] = vLine[qu], quarter.vLine[1] = vLine[qu + 1];
            SubdivideBlock(field, quarter, depth - 1, x * 0.25f);
        }
}

// ---------------------------------------------------------------- curves and rows

// Fills the vertices strictly between a0 and a1 on one row of a curve whose second derivative
// runs linearly from `start` at a0 to `end` at a1 (a constant one gives start = end).
template <class T>
void SubdivideCurve(T* values, std::int32_t a0, std::int32_t a1, std::int32_t depth, float x, const T& start,
                    const T& end)
{
    const std::int32_t m = (a0 + a1) / 2;
    const T middle = Mean(start, end);
    values[m] = Midpoint(values[a0], values[a1], x, middle);
    if (depth < 1) return;
    SubdivideCurve(values, a0, m, depth - 1, x * 0.25f, start, middle);
    SubdivideCurve(values, m, a1, depth - 1, x * 0.25f, middle, end);
}

// Fills the rows between the rows starting at lo and hi of a quantity linear across the rows:
// the middle row is the mean, then the upper half, then the lower.
template <class T>
void FillRows(T* values, std::int32_t lo, std::int32_t hi, std::int32_t depth, std::int32_t columns)
{
    const std::int32_t mid = (lo + hi) / 2;
    for (std::int32_t a = 0; a < columns; ++a) values[mid + a] = Mean(values[lo + a], values[hi + a]);
    if (depth < 1) return;
    FillRows(values, mid, hi, depth - 1, columns);
    FillRows(values, lo, mid, depth - 1, columns);
}

// ---------------------------------------------------------------- triangles

// The second derivatives of a quantity at a corner of a triangle, along u, v and t = (-1, 1).
enum Direction { ALONG_U = 0, ALONG_V = 1, ALONG_T = 2 };
template <class T>
struct TriangleCorner {
    T second[3];
};

// Writes the value at m, the midpoint of a and b along `direction`; returns the second
// derivatives there, the means of the ends' (they are linear for the cubic, constant below).
template <class T>
TriangleCorner<T> TriangleMidpoint(T* values, std::int32_t a, std::int32_t b, std::int32_t m, Direction direction,
                                   const TriangleCorner<T>& ca, const TriangleCorner<T>& cb, float x)
{
    const TriangleCorner<T> cm{{Mean(ca.second[0], cb.second[0]), Mean(ca.second[1], cb.second[1]),
                                Mean(ca.second[2], cb.second[2])}};
    values[m] = Midpoint(values[a], values[b], x, cm.second[direction]);
    return cm;
}

template <class T>
void SubdivideInverted(T* values, std::int32_t a, std::int32_t b, std::int32_t c, const TriangleCorner<T>& ca,
                       const TriangleCorner<T>& cb, const TriangleCorner<T>& cc, std::int32_t depth, float x);

// Upright triangle of the grid: a and b on one row (b to the right), c above a. The midpoint
// indices follow from the row starts R(y) = y(2K + 3 - y) / 2; the divisions are exact.
template <class T>
void SubdivideUpright(T* values, std::int32_t a, std::int32_t b, std::int32_t c, const TriangleCorner<T>& ca,
                      const TriangleCorner<T>& cb, const TriangleCorner<T>& cc, std::int32_t depth, float x)
{
    const std::int32_t mab = (a + b) / 2;
    const std::int32_t mac = ((b - a) * (b - a) + 4 * (a + c)) / 8;
    const std::int32_t mbc = mac + (b - a) / 2;
    const auto cab = TriangleMidpoint(values, a, b, mab, ALONG_U, ca, cb, x);
    const auto cac = TriangleMidpoint(values, a, c, mac, ALONG_V, ca, cc, x);
    const auto cbc = TriangleMidpoint(values, b, c, mbc, ALONG_T, cb, cc, x);
    if (depth < 1) return;
    const float q = x * 0.25f;
    SubdivideUpright(values, a, mab, mac, ca, cab, cac, depth - 1, q);
    SubdivideUpright(values, mab, b, mbc, cab, cb, cbc, depth - 1, q);
    SubdivideUpright(values, mac, mbc, c, cac, cbc, cc, depth - 1, q);
    SubdivideInverted(values, mab, mbc, mac, cab, cbc, cac, depth - 1, q);
}

// Inverted triangle: a the lower point, b straight above a, c on b's row to the left of b.
template <class T>
void SubdivideInverted(T* values, std::int32_t a, std::int32_t b, std::int32_t c, const TriangleCorner<T>& ca,
                       const TriangleCorner<T>& cb, const TriangleCorner<T>& cc, std::int32_t depth, float x)
{
    const std::int32_t mbc = (b + c) / 2;
    const std::int32_t mab = ((b - c) * (b - c) + 4 * (a + b)) / 8;
    const std::int32_t mac = mab - (b - c) / 2;
    const auto cbc = TriangleMidpoint(values, b, c, mbc, ALONG_U, cb, cc, x);
    const auto cab = TriangleMidpoint(values, a, b, mab, ALONG_V, ca, cb, x);
    const auto cac = TriangleMidpoint(values, a, c, mac, ALONG_T, ca, cc, x);
    if (depth < 1) return;
    const float q = x * 0.25f;
    SubdivideInverted(values, mac, mbc, c, cac, cbc, cc, depth - 1, q);
    SubdivideInverted(values, mab, b, mbc, cab, cb, cbc, depth - 1, q);
    SubdivideInverted(values, a, mab, mac, ca, cab, cac, depth - 1, q);
    SubdivideUpright(values, mac, mab, mbc, cac, cab, cbc, depth - 1, q);
}

}  // namespace Vesk::PatchSubdivision
