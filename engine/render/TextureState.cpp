#include "engine/render/TextureState.h"

#include "engine/core/Texture.h"

namespace Vesk {

constinit const TypeRecord TextureState::TYPE("TextureState", &RenderState::TYPE);

RenderState* TextureState::Combine(std::int32_t top, RenderState* const* row)
{
    auto* merged = new TextureState;
    merged->MarkMerged();
    merged->Merge(top, row);
    return merged;
}

void TextureState::CombineInto(std::int32_t top, RenderState* const* row, Pointer<RenderState>& entry)
{
    if (TextureState* merged = ReusableMerge<TextureState>(entry))
        merged->Merge(top, row);
    else
        entry = Combine(top, row);
}

// Each unit takes the innermost texture the row holds for it. The row is walked once, innermost
// first, each entry's kind told once, until every unit has one.
void TextureState::Merge(std::int32_t top, RenderState* const* row)
{
    Texture* textures[SLOT_QUANTITY] = {};
    std::int32_t missing = SLOT_QUANTITY;
    for (std::int32_t k = top; k >= 0 && missing > 0; --k) {
        const TextureState* entry = As<TextureState>(row[k]);
        if (!entry) continue;
        for (std::int32_t i = 0; i < SLOT_QUANTITY; ++i)
            if (!textures[i] && (textures[i] = entry->GetTexture(i))) --missing;
    }
    for (std::int32_t i = 0; i < SLOT_QUANTITY; ++i) SetSlot(i, textures[i]);
}

void TextureState::UpdateTime(float time)
{
    RenderState::UpdateTime(time);
    for (std::int32_t i = 0; i < SLOT_QUANTITY; ++i)
        if (Texture* texture = GetTexture(i)) texture->UpdateTime(time);
}

}  // namespace Vesk
