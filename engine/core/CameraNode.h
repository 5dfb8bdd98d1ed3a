#pragma once
// Places its camera: the location, and for a FREE camera the axes, from the node's offset world
// matrix after the node's own update.

#include "engine/core/Camera.h"
#include "engine/core/HoldingNode.h"

namespace Vesk {

class CameraNode : public HoldingNode<CameraNode, Camera, true> {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    // The stream makes the node with one slot, grow step 1 and no camera.
    explicit CameraNode(Camera* camera = nullptr, std::int32_t quantity = 1, std::int32_t growBy = 1)
        : HoldingNode(camera, quantity, growBy)
    {
    }

    void UpdateWorldTransform(float time) override;

    Camera* GetCamera() const { return GetHeld(); }
    void SetCamera(Camera* camera) { SetHeld(camera); }

protected:
    ~CameraNode() override = default;
};

}  // namespace Vesk
