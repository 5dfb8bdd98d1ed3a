/*
 * Runs the node's own world update before building the offset matrix, so the camera's frame
 * follows the current transform.
 */
#include "engine/core/CameraNode.h"

namespace Vesk {

constinit const TypeRecord CameraNode::TYPE("CameraNode", &Node::TYPE);

void CameraNode::UpdateWorldTransform(float time)
{
    Node::UpdateWorldTransform(time);
    if (Camera* camera = GetCamera()) {
        Matrix4 world;
        BuildOffsetWorldMatrix(world);
        camera->SetFrameFromMatrix(world);
    }
}

}  // namespace Vesk
