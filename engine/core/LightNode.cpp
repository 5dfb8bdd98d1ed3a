#include "engine/core/LightNode.h"

namespace Vesk {

constinit const TypeRecord LightNode::TYPE("LightNode", &Node::TYPE);

void LightNode::UpdateWorldTransform(float time)
{
    Node::UpdateWorldTransform(time);
    if (Light* light = GetLight()) {
        Matrix4 world;
        BuildOffsetWorldMatrix(world);
        light->SetFromMatrix(world);
        // After the placement, so animated members win over what the matrix gave.
        light->UpdateControllers(time);
    }
}

}  // namespace Vesk
