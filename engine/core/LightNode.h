#pragma once
// Places its light from the node's offset world matrix (the location, and for a FREE directional
// or spot light the direction), then brings the light's controllers to the time.

#include "engine/core/Light.h"
#include "engine/core/HoldingNode.h"

namespace Vesk {

class LightNode : public HoldingNode<LightNode, Light, true> {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    // The stream makes the node with one slot, grow step 1 and no light.
    explicit LightNode(Light* light = nullptr, std::int32_t quantity = 1, std::int32_t growBy = 1)
        : HoldingNode(light, quantity, growBy)
    {
    }

    void UpdateWorldTransform(float time) override;

    Light* GetLight() const { return GetHeld(); }
    void SetLight(Light* light) { SetHeld(light); }

protected:
    ~LightNode() override = default;
};

}  // namespace Vesk
