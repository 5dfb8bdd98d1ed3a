#include "engine/render/LightState.h"

#include "engine/core/Light.h"

namespace Vesk {

constinit const TypeRecord LightState::TYPE("LightState", &RenderState::TYPE);

RenderState* LightState::Combine(std::int32_t top, RenderState* const* row)
{
    auto* merged = new LightState;
    for (std::int32_t k = 0; k <= top; ++k) {
        const LightState* entry = As<LightState>(row[k]);
        if (!entry) continue;
        for (std::int32_t i = 0; i < SLOT_QUANTITY; ++i) merged->AttachLight(entry->GetLight(i));
    }
    return merged;
}

void LightState::UpdateTime(float time)
{
    RenderState::UpdateTime(time);
    for (std::int32_t i = 0; i < SLOT_QUANTITY; ++i)
        if (Light* light = GetLight(i)) light->UpdateControllers(time);
}

std::int32_t LightState::FindLight(const Light& light) const
{
    for (std::int32_t i = 0; i < SLOT_QUANTITY; ++i)
        if (GetLight(i) && GetLight(i)->GetId() == light.GetId()) return i;
    return NO_SLOT;
}

std::int32_t LightState::AttachLight(Light* light)
{
    if (!light || FindLight(*light) != NO_SLOT) return NO_SLOT;
    for (std::int32_t i = 0; i < SLOT_QUANTITY; ++i) {
        if (GetLight(i)) continue;
        SetSlot(i, light);
        return i;
    }
    return NO_SLOT;
}

std::int32_t LightState::DetachLight(Light* light)
{
    const std::int32_t i = light ? FindLight(*light) : NO_SLOT;
    if (i != NO_SLOT) SetSlot(i, nullptr);
    return i;
}

}  // namespace Vesk
