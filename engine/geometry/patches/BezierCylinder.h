#pragma once
// Cylinder patches: ruled surfaces X(u, v) = (1 - v) C0(u) + v C1(u) between two Bezier curves of
// degree n, whose control points are index entries 0 to n (C0) and n + 1 to 2n + 1 (C1). At level
// L the grid has 2^c + 1 rows (v = b / 2^c) of 2^L + 1 columns (u = a / 2^L), c being the patch's
// own cylinder level, which only the stream sets. BezierCylinder2 joins quadratics, 3 cubics.

#include "engine/geometry/patches/BezierPatch.h"

#include <array>

namespace Vesk {

class BezierCylinder : public BezierPatch {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    // A cylinder level outside 0 to MAX_LEVEL rejects the record.
    void Load(Stream& stream, StreamLink& link) override;
    void Save(Stream& stream) const override;
    std::unique_ptr<StringTree> DumpFields(bool expand) override;
    std::int32_t GetMemoryUsed() const override;
    std::int32_t GetDiskUsed() const override;

    std::int32_t GetPatchType() const override { return CYLINDER; }
    std::int32_t GetVerticesPerPatch(std::int32_t level) const override;
    std::int32_t GetTrianglesPerPatch(std::int32_t level) const override;

    std::int32_t GetCylinderLevel() const { return m_cylinderLevel; }

protected:
    using BezierPatch::BezierPatch;
    void BuildIndices(std::int32_t level, std::int32_t* triangles, std::int32_t vertexStart) const override;
    // The boundary rows by curve subdivision, the rows between by averaging; both degrees.
    void Evaluate(std::int32_t level, const Controls& controls, const Output& out) const override;

private:
    std::int32_t m_cylinderLevel = 0;
};

class BezierCylinder2 : public BezierCylinder {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    BezierCylinder2() = default;  // the stream's, before Load
    explicit BezierCylinder2(const std::array<std::int32_t, 6>& indices);

    std::unique_ptr<StringTree> DumpFields(bool expand) override;
    std::int32_t GetControlQuantity() const override { return 6; }
};

class BezierCylinder3 : public BezierCylinder {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    BezierCylinder3() = default;  // the stream's, before Load
    explicit BezierCylinder3(const std::array<std::int32_t, 8>& indices);

    std::unique_ptr<StringTree> DumpFields(bool expand) override;
    std::int32_t GetControlQuantity() const override { return 8; }
};

}  // namespace Vesk
