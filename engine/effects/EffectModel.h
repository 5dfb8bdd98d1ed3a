#pragma once
// The effect that shows a triangle mesh's own surface, from the arrays bound while the mesh is
// drawn. Its triangles are the owner mesh's (for a Bezier mesh, its tessellation's). While that
// mesh's own arrays are bound it draws through the mesh's index container, so indexed meshes show
// as their shapes; arrays an earlier effect of the chain bound, or a mesh without indices, give
// three consecutive elements per triangle.

#include "engine/effects/EffectState.h"

namespace Vesk {

class EffectModel : public EffectState {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    // What Draw issues: `count` elements of one triangle list, through `indices` when set, else
    // consecutive from element 0.
    struct DrawList {
        std::int32_t count = 0;
        const std::int32_t* indices = nullptr;
    };

    EffectModel() = default;

    std::unique_ptr<StringTree> DumpFields(bool expand) override;
    std::int32_t GetMemoryUsed() const override;
    std::int32_t GetEffectKind() const override { return MODEL; }
    // Nothing without an owner mesh. Only whole triangles within the bound arrays are drawn: a
    // triangle count larger than the arrays or indices, or an index past the arrays, never reads
    // past them (the list ends before the first triangle that does not fit).
    bool Draw() override;

    // What Draw would issue for the current owner and bound arrays.
    DrawList GetDrawList() const;

protected:
    ~EffectModel() override = default;
};

}  // namespace Vesk
