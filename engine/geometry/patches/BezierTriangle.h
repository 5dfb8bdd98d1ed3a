#pragma once
// Triangle patches: Bezier triangles of degree n over u, v >= 0, u + v <= 1, whose control point
// P(i, j) (i + j <= n) stands at index entry j(2n + 3 - j) / 2 + i, row by row from corner 0.
// At level L, with K = 2^L, the grid has rows y = 0 to K of K + 1 - y points; point (x, y) lies
// at (x / K, y / K) and is the patch's vertex R(y) + x with R(y) = y(2K + 3 - y) / 2. Corner 0
// is (0, 0), corner 1 (1, 0), corner 2 (0, 1). BezierTriangle2 is quadratic, 3 cubic.

#include "engine/geometry/patches/BezierPatch.h"

#include <array>

namespace Vesk {

class BezierTriangle : public BezierPatch {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    std::unique_ptr<StringTree> DumpFields(bool expand) override;

    std::int32_t GetPatchType() const override { return TRIANGLE; }
    std::int32_t GetVerticesPerPatch(std::int32_t level) const override;
    std::int32_t GetTrianglesPerPatch(std::int32_t level) const override;

    // The grid's 4^level triangles, counter-clockwise in (u, v), row by row: (a, a + 1, b) and,
    // except at a row's end, (a + 1, b + 1, b), with a and b the points of one column on rows y and
    // y + 1; vertexStart is added to every index.
    static void WriteTriangleIndices(std::int32_t* out, std::int32_t level, std::int32_t vertexStart);

protected:
    using BezierPatch::BezierPatch;
    void BuildIndices(std::int32_t level, std::int32_t* triangles, std::int32_t vertexStart) const override;
    // Corners from the control data, then the subdivision from the corner triangle: both degrees,
    // with the second derivatives per corner that the degree gives.
    void Evaluate(std::int32_t level, const Controls& controls, const Output& out) const override;
};

class BezierTriangle2 : public BezierTriangle {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    BezierTriangle2() = default;  // the stream's, before Load
    explicit BezierTriangle2(const std::array<std::int32_t, 6>& indices);

    std::unique_ptr<StringTree> DumpFields(bool expand) override;
    std::int32_t GetControlQuantity() const override { return 6; }
};

class BezierTriangle3 : public BezierTriangle {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    BezierTriangle3() = default;  // the stream's, before Load
    explicit BezierTriangle3(const std::array<std::int32_t, 10>& indices);

    std::unique_ptr<StringTree> DumpFields(bool expand) override;
    std::int32_t GetControlQuantity() const override { return 10; }
};

}  // namespace Vesk
