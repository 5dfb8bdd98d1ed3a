#pragma once
// Rectangle patches: tensor-product Bezier patches over the unit square, tessellated at level L
// into a grid of (2^L + 1)^2 vertices. The vertex of column a and row b is the patch's vertex
// b(s + 1) + a, at (u, v) = (a / s, b / s) with s = 2^L; rows follow one another. BezierRectangle
// fixes the kind, the counts and the triangle layout; BezierRectangle2 is the biquadratic patch
// (Q(i, j) at index entry i + 3j), BezierRectangle3 (its own header) the bicubic one.

#include "engine/geometry/patches/BezierPatch.h"

#include <array>

namespace Vesk {

class BezierRectangle : public BezierPatch {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    std::unique_ptr<StringTree> DumpFields(bool expand) override;

    std::int32_t GetPatchType() const override { return RECTANGLE; }
    std::int32_t GetVerticesPerPatch(std::int32_t level) const override;
    std::int32_t GetTrianglesPerPatch(std::int32_t level) const override;

protected:
    using BezierPatch::BezierPatch;
    // Per cell of the grid, (p, p + 1, q) and (p + 1, q + 1, q) with q the vertex above p.
    void BuildIndices(std::int32_t level, std::int32_t* triangles, std::int32_t vertexStart) const override;
};

class BezierRectangle2 : public BezierRectangle {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    BezierRectangle2() = default;  // the stream's, before Load
    explicit BezierRectangle2(const std::array<std::int32_t, 9>& indices);

    std::unique_ptr<StringTree> DumpFields(bool expand) override;
    std::int32_t GetControlQuantity() const override { return 9; }

protected:
    // Subdivision from the edge second differences and the twist: exact for the biquadratic.
    void Evaluate(std::int32_t level, const Controls& controls, const Output& out) const override;
};

}  // namespace Vesk
