#pragma once
// Supplies its light's target point from the node's world matrix (the offset transform does not
// apply); a TARGET directional or spot light then re-aims.

#include "engine/core/Light.h"
#include "engine/core/HoldingNode.h"

namespace Vesk {

class LightTargetNode : public HoldingNode<LightTargetNode, Light, true> {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    // The stream makes the node with one slot, grow step 1 and no light.
    explicit LightTargetNode(Light* light = nullptr, std::int32_t quantity = 1, std::int32_t growBy = 1)
        : HoldingNode(light, quantity, growBy)
    {
    }

    void UpdateWorldTransform(float time) override;

    Light* GetLight() const { return GetHeld(); }
    void SetLight(Light* light) { SetHeld(light); }

protected:
    ~LightTargetNode() override = default;
};

}  // namespace Vesk
