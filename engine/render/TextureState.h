#pragma once
// The textures of up to four units, slot i for unit i. Along a path the states merge per unit:
// the innermost state that sets a unit wins it, and units it leaves empty come from further out.

#include "engine/core/Texture.h"
#include "engine/render/SlotState.h"

namespace Vesk {

class TextureState final : public SlotState<Texture, 4> {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    TextureState() = default;

    std::int32_t GetMemoryUsed() const override { return MemoryAs<TextureState>(); }
    std::int32_t GetStateType() const override { return TEXTURE; }
    // A new state (count 0) holding, per unit, the innermost texture of the row.
    RenderState* Combine(std::int32_t top, RenderState* const* row) override;
    void CombineInto(std::int32_t top, RenderState* const* row, Pointer<RenderState>& entry) override;
    // The controllers, then every held texture's update in slot order.
    void UpdateTime(float time) override;

    Texture* GetTexture(std::int32_t i) const { return GetSlot(i); }
    void SetTexture(std::int32_t i, Texture* texture) { SetSlot(i, texture); }
    Pointer<Texture> RemoveTexture(std::int32_t i) { return TakeSlot(i); }

private:
    // Each slot becomes the innermost texture the row holds for it.
    void Merge(std::int32_t top, RenderState* const* row);
};

}  // namespace Vesk
