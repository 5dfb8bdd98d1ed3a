/*
 * Draws triangles from whichever vertex arrays are bound at the time, without binding its own.
 * GetDrawList picks indexed or sequential drawing and cuts the count to whole triangles that stay
 * within the bound elements; Draw only issues the call.
 */
#include "engine/effects/EffectModel.h"

#include "engine/core/Formatters.h"
#include "engine/core/StringTree.h"
#include "engine/geometry/TriMesh.h"
#include "engine/geometry/patches/BezierMesh.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdint>

namespace Vesk {

constinit const TypeRecord EffectModel::TYPE("EffectModel", &EffectState::TYPE);

std::unique_ptr<StringTree> EffectModel::DumpFields(bool expand)
{
    if (!expand) return StringTree::Collapsed<EffectModel>(*this);
    auto tree = std::make_unique<StringTree>(1, 1, 1, 1);
    tree->SetString(0, FormatObjectLabel(TYPE, GetName()));
    tree->SetChild(0, StringTree::Collapsed<EffectState>(*this));
    return tree;
}

std::int32_t EffectModel::GetMemoryUsed() const { return MemoryAs<EffectModel>(); }

namespace {

// The mesh whose triangles an effect on `owner` shows.
const TriMesh* TrianglesOf(Spatial* owner)
{
    // A Bezier surface is not itself a triangle mesh, so the mesh it holds stands in for it.
    if (const TriMesh* mesh = As<TriMesh>(owner)) return mesh;
    const BezierMesh* surface = As<BezierMesh>(owner);
    return surface ? surface->GetMesh() : nullptr;
}

}  // namespace

EffectModel::DrawList EffectModel::GetDrawList() const
{
    const TriMesh* mesh = TrianglesOf(GetOwner());
    if (!mesh) return {};
    // Widened before tripling so that a large triangle count cannot overflow.
    const std::int64_t wanted = 3 * static_cast<std::int64_t>(std::max(mesh->GetTriangleQuantity(), 0));
    const std::int64_t bound = GetBoundElementCount();
    const SmartIntDataContainer* indices = mesh->GetIndices();
    // The indices refer to this mesh's own vertices, so they apply only while its arrays are
    // bound. Otherwise the bound elements are drawn in order: 400 of them allow at most 399.
    if (GetBoundMesh() != mesh || !indices || indices->IsEmpty())
        return {static_cast<std::int32_t>(std::min(wanted, bound - bound % 3)), nullptr};

    const std::int32_t* index = indices->GetData();
    const std::int64_t listed = std::min<std::int64_t>(wanted, indices->GetQuantity());
    // A list is most often whole: its largest index settles it without the scan for the first
    // index out of range. Four running maxima, so the pass is not one long chain.
    std::uint32_t most[4] = {};
    // Cast to unsigned, a negative index becomes a huge one and so counts as out of range too.
    std::int64_t i = 0;
    for (; i + 4 <= listed; i += 4)
        for (int k = 0; k < 4; ++k) most[k] = std::max(most[k], static_cast<std::uint32_t>(index[i + k]));
    for (; i < listed; ++i) most[0] = std::max(most[0], static_cast<std::uint32_t>(index[i]));
    const std::uint32_t largest = std::max({most[0], most[1], most[2], most[3]});
    std::int64_t fit = listed;
    // Keeps the triangles before the first bad index: if index[7] is out of range, fit is 7 and
    // the count returned is 6.
    if (largest >= static_cast<std::uint64_t>(bound)) {
        fit = 0;
        while (fit < listed && static_cast<std::uint32_t>(index[fit]) < static_cast<std::uint64_t>(bound)) ++fit;
    }
    return {static_cast<std::int32_t>(fit - fit % 3), index};
}

bool EffectModel::Draw()
{
    const DrawList list = GetDrawList();
    if (list.count <= 0) return true;
    if (list.indices)
        glDrawElements(GL_TRIANGLES, list.count, GL_UNSIGNED_INT, list.indices);
    else
        glDrawArrays(GL_TRIANGLES, 0, list.count);
    return true;
}

}  // namespace Vesk
