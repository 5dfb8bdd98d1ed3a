#pragma once
// Abstract base of the Bezier patches: a degree and the indices of the control points (and of the
// control colours and texture coordinates) a patch takes from its Bezier mesh's arrays. A patch
// holds no vertex data and no mesh, so several meshes can share one.
//
// Tessellation at level L writes a grid of the patch's surface into the output mesh's arrays by
// midpoint subdivision (PatchSubdivision.h): no vertex evaluates the Bernstein basis, and every
// value written is the surface's own at its grid point up to float rounding.

#include "engine/core/Object.h"
#include "engine/geometry/patches/PatchArrays.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace Vesk {

class BezierPatch : public Object {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    enum PatchType : std::int32_t { TRIANGLE = 0, RECTANGLE = 1, CYLINDER = 2 };
    // Level 10 already gives a million vertices per patch; the counts stay well inside 32 bits.
    static constexpr std::int32_t MAX_LEVEL = 10;
    // The most control points a kind reads (the bicubic rectangle's 4 x 4).
    static constexpr std::int32_t MAX_CONTROLS = 16;

    void Load(Stream& stream, StreamLink& link) override;
    void Save(Stream& stream) const override;
    std::unique_ptr<StringTree> DumpFields(bool expand) override;
    std::int32_t GetMemoryUsed() const override;
    std::int32_t GetDiskUsed() const override;

    virtual std::int32_t GetPatchType() const = 0;
    virtual std::int32_t GetVerticesPerPatch(std::int32_t level) const = 0;
    virtual std::int32_t GetTrianglesPerPatch(std::int32_t level) const = 0;
    // The number of control indices the kind is evaluated from; a loaded record must hold exactly
    // this many.
    virtual std::int32_t GetControlQuantity() const = 0;

    // Writes the patch's triangles from entry 3 x triangleStart of the indices (as mesh vertex
    // numbers, vertexStart added) and its vertices from entry vertexStart, then advances both
    // starts by the patch's counts. Normals are written when the target has them; colours and
    // texture coordinates when the target and the controls both have them. Refused (false,
    // nothing written or advanced) when the level lies outside 0 to MAX_LEVEL or the target lacks
    // room. A patch whose indices its kind cannot read (a wrong count, an index outside the
    // controls) writes its triangles, leaves its vertices as they are and reports false.
    bool Tessellate(std::int32_t level, const PatchControls& controls, const PatchTarget& target,
                    std::int32_t& vertexStart, std::int32_t& triangleStart) const;

    std::int32_t GetDegree() const { return m_degree; }
    std::int32_t GetIndexQuantity() const { return static_cast<std::int32_t>(m_indices.size()); }
    const std::vector<std::int32_t>& GetIndices() const { return m_indices; }

protected:
    BezierPatch() = default;
    BezierPatch(std::int32_t degree, std::vector<std::int32_t> indices);
    ~BezierPatch() override;

    // The control values gathered through the indices, in index-list order.
    struct Controls {
        Vector3 points[MAX_CONTROLS];
        ColorRGB colors[MAX_CONTROLS];
        Vector2 uvs[MAX_CONTROLS];
    };
    // The patch's own entries of the output arrays, from its vertex start. Null colours or
    // coordinates are not written; null tangents mean no normals are wanted.
    struct Output {
        Vector3* positions;
        ColorRGB* colors;
        Vector2* uvs;
        Vector3* tu;  // work arrays: the partial derivatives along u and v per grid vertex
        Vector3* tv;
    };

    // The kind's triangles at `level` into `triangles`, as mesh vertex numbers.
    virtual void BuildIndices(std::int32_t level, std::int32_t* triangles, std::int32_t vertexStart) const = 0;
    // The kind's grid at `level`: positions always, and what `out` has room for.
    virtual void Evaluate(std::int32_t level, const Controls& controls, const Output& out) const = 0;

    // The dump of a kind: its label, the given lines, and its base part as the lazy child 0.
    template <class Base>
    static std::unique_ptr<StringTree> DumpKind(Base& self, const TypeRecord& type,
                                                std::initializer_list<std::string> lines);

private:
    std::int32_t m_degree = 0;
    std::vector<std::int32_t> m_indices;
};

}  // namespace Vesk

#include "engine/core/Formatters.h"
#include "engine/core/StringTree.h"

template <class Base>
std::unique_ptr<Vesk::StringTree> Vesk::BezierPatch::DumpKind(Base& self, const TypeRecord& type,
                                                              std::initializer_list<std::string> lines)
{
    auto tree = std::make_unique<StringTree>(1 + static_cast<int>(lines.size()), 1, 1, 1);
    tree->SetString(0, FormatObjectLabel(type, self.GetName()));
    int i = 1;
    for (const std::string& line : lines) tree->SetString(i++, line);
    tree->SetChild(0, StringTree::Collapsed<Base>(self));
    return tree;
}
