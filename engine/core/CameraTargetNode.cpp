/*
 * Updates the node's world matrix first, so the camera receives the current target rather than the
 * previous one.
 */
#include "engine/core/CameraTargetNode.h"

namespace Vesk {

constinit const TypeRecord CameraTargetNode::TYPE("CameraTargetNode", &Node::TYPE);

void CameraTargetNode::UpdateWorldTransform(float time)
{
    Node::UpdateWorldTransform(time);
    if (Camera* camera = GetCamera()) camera->SetTargetFromMatrix(GetWorldMatrix());
}

}  // namespace Vesk
