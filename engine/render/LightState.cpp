/*
 * Keeps a set of distinct lights in fixed slots and merges such sets along a path. Both combining
 * methods end in the same merge, one into a fresh state and the other into the state its entry
 * already holds, if that can be reused. Attaching and detaching share one search by object id,
 * which keeps a light from being held twice.
 */
#include "engine/render/LightState.h"

#include "engine/core/Light.h"

#include <algorithm>

namespace Vesk {

constinit const TypeRecord LightState::TYPE("LightState", &RenderState::TYPE);

RenderState* LightState::Combine(std::int32_t top, RenderState* const* row)
{
    auto* merged = new LightState;
    merged->MarkMerged();
    merged->Merge(top, row);
    return merged;
}

void LightState::CombineInto(std::int32_t top, RenderState* const* row, Pointer<RenderState>& entry)
{
    if (LightState* merged = ReusableMerge<LightState>(entry))
        merged->Merge(top, row);
    else
        entry = Combine(top, row);
}

// As attaching each light in turn to an empty state would; the slots are assigned once each, so
// an unchanged row changes no count.
void LightState::Merge(std::int32_t top, RenderState* const* row)
{
    // Gathered here before any slot is touched; entries past the last light stay null and so clear
    // what a reused state held there. A row of {A, B} then {B, C} gives A, B, C and five empty
    // slots.
    Light* lights[SLOT_QUANTITY] = {};
    std::int32_t n = 0;
    for (std::int32_t k = 0; k <= top && n < SLOT_QUANTITY; ++k) {
        const LightState* entry = As<LightState>(row[k]);
        if (!entry) continue;
        for (std::int32_t i = 0; i < SLOT_QUANTITY && n < SLOT_QUANTITY; ++i) {
            Light* light = entry->GetLight(i);
            if (light && std::none_of(lights, lights + n, [&](const Light* l) { return l->GetId() == light->GetId(); }))
                lights[n++] = light;
        }
    }
    for (std::int32_t i = 0; i < SLOT_QUANTITY; ++i) SetSlot(i, lights[i]);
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
    // Detaching leaves a gap and moves no other light, so the whole range is searched: with slots
    // 0 to 2 filled and 1 released, the next light goes into 1.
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
