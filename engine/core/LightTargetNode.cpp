/*
 * Updates the node before its light, if any, so the target comes from the current matrix.
 */
#include "engine/core/LightTargetNode.h"

namespace Vesk {

constinit const TypeRecord LightTargetNode::TYPE("LightTargetNode", &Node::TYPE);

void LightTargetNode::UpdateWorldTransform(float time)
{
    Node::UpdateWorldTransform(time);
    if (Light* light = GetLight()) light->UpdateFromTarget(GetWorldMatrix());
}

}  // namespace Vesk
