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

void TextureState::Merge(std::int32_t top, RenderState* const* row)
{
    for (std::int32_t i = 0; i < SLOT_QUANTITY; ++i) {
        Texture* texture = nullptr;
        for (std::int32_t k = top; k >= 0 && !texture; --k)
            if (const TextureState* entry = As<TextureState>(row[k])) texture = entry->GetTexture(i);
        SetSlot(i, texture);
    }
}

void TextureState::UpdateTime(float time)
{
    RenderState::UpdateTime(time);
    for (std::int32_t i = 0; i < SLOT_QUANTITY; ++i)
        if (Texture* texture = GetTexture(i)) texture->UpdateTime(time);
}

}  // namespace Vesk
