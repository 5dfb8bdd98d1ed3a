#pragma once
// Supplies its camera's target point, and the up vector when the camera inherits it, from the
// node's world matrix (the offset transform does not apply); a TARGET camera then aims.

#include "engine/core/Camera.h"
#include "engine/core/HoldingNode.h"

namespace Vesk {

class CameraTargetNode : public HoldingNode<CameraTargetNode, Camera, false> {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    // The stream makes the node with one slot, grow step 1 and no camera.
    explicit CameraTargetNode(Camera* camera = nullptr, std::int32_t quantity = 1, std::int32_t growBy = 1)
        : HoldingNode(camera, quantity, growBy)
    {
    }

    void UpdateWorldTransform(float time) override;

    Camera* GetCamera() const { return GetHeld(); }
    void SetCamera(Camera* camera) { SetHeld(camera); }

protected:
    ~CameraTargetNode() override = default;
};

}  // namespace Vesk
