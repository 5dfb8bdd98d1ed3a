#include "engine/effects/EffectModel.h"

#include "engine/core/Formatters.h"
#include "engine/core/StringTree.h"
#include "engine/geometry/TriMesh.h"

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

std::int32_t EffectModel::GetDrawCount() const
{
    const TriMesh* mesh = As<TriMesh>(GetOwner());
    if (!mesh) return 0;
    const std::int64_t wanted = 3 * static_cast<std::int64_t>(std::max(mesh->GetTriangleQuantity(), 0));
    const std::int64_t bound = GetBoundElementCount();
    const std::int64_t count = std::min(wanted, bound - bound % 3);
    return static_cast<std::int32_t>(count);
}

bool EffectModel::Draw()
{
    const std::int32_t count = GetDrawCount();
    if (count > 0) glDrawArrays(GL_TRIANGLES, 0, count);
    return true;
}

}  // namespace Vesk
