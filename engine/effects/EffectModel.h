#pragma once
// The effect that shows a triangle mesh's own surface: one triangle list of three consecutive
// elements per triangle from the arrays bound while the mesh is drawn (the mesh's own, or those an
// earlier effect of the chain bound). The index container is not read.

#include "engine/effects/EffectState.h"

namespace Vesk {

class EffectModel : public EffectState {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    EffectModel() = default;

    std::unique_ptr<StringTree> DumpFields(bool expand) override;
    std::int32_t GetMemoryUsed() const override;
    std::int32_t GetEffectKind() const override { return MODEL; }
    // Nothing without an owner mesh. The triangle count is clamped to the bound elements, so a
    // count larger than the arrays never reads past them.
    bool Draw() override;

    // The elements Draw would draw for the current owner and bound arrays.
    std::int32_t GetDrawCount() const;

protected:
    ~EffectModel() override = default;
};

}  // namespace Vesk
