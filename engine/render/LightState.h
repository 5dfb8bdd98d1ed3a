#pragma once
// Up to eight lights, never the same light (by object id) twice. Along a path the states
// accumulate from the root down: every distinct light is lit, the outermost first, and past eight
// the inner ones are dropped.

#include "engine/core/Light.h"
#include "engine/render/SlotState.h"

namespace Vesk {

class LightState final : public SlotState<Light, 8> {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    // The result of an attach or detach that found no slot.
    static constexpr std::int32_t NO_SLOT = SLOT_QUANTITY;

    LightState() = default;

    std::int32_t GetMemoryUsed() const override { return MemoryAs<LightState>(); }
    std::int32_t GetStateType() const override { return LIGHT; }
    // A new state (count 0) with the lights of the row attached from entry 0 up.
    RenderState* Combine(std::int32_t top, RenderState* const* row) override;
    void CombineInto(std::int32_t top, RenderState* const* row, Pointer<RenderState>& entry) override;
    // The controllers, then every held light's controllers in slot order.
    void UpdateTime(float time) override;

    Light* GetLight(std::int32_t i) const { return GetSlot(i); }
    // The lowest empty slot, which now holds the light; NO_SLOT for null, for a light already
    // held and when every slot is full.
    std::int32_t AttachLight(Light* light);
    // The slot the light was released from; NO_SLOT for null or a light not held.
    std::int32_t DetachLight(Light* light);
    Pointer<Light> RemoveLight(std::int32_t i) { return TakeSlot(i); }

private:
    std::int32_t FindLight(const Light& light) const;
    // The slots become the row's distinct lights from entry 0 up, the first eight.
    void Merge(std::int32_t top, RenderState* const* row);
};

}  // namespace Vesk
