#include "engine/render/TextureState.h"

#include "engine/core/Texture.h"

namespace Vesk {

constinit const TypeRecord TextureState::TYPE("TextureState", &RenderState::TYPE);

RenderState* TextureState::Combine(std::int32_t top, RenderState* const* row)
{
    auto* merged = new TextureState;
    for (std::int32_t k = top; k >= 0; --k) {
        const TextureState* entry = As<TextureState>(row[k]);
        if (!entry) continue;
        for (std::int32_t i = 0; i < SLOT_QUANTITY; ++i)
            if (!merged->GetTexture(i)) merged->SetTexture(i, entry->GetTexture(i));
    }
    return merged;
}

void TextureState::UpdateTime(float time)
{
    RenderState::UpdateTime(time);
    for (std::int32_t i = 0; i < SLOT_QUANTITY; ++i)
        if (Texture* texture = GetTexture(i)) texture->UpdateTime(time);
}

}  // namespace Vesk
