#pragma once
// The scenes' cameras: a lens, and the node that carries it through the world.

#include "engine/core/CameraNode.h"
#include "tools/scene/ScenePart.h"

namespace show {

// A camera of `fov` degrees seeing from `nearest` to `farthest`, named if a name is given.
inline Vesk::Camera* Lens(float fov, float nearest, float farthest, const char* name = nullptr)
{
    auto* camera = new Vesk::Camera;
    if (name) camera->SetName(name);
    camera->SetFov(fov);
    camera->SetFrustumNear(nearest);
    camera->SetFrustumFar(farthest);
    return camera;
}

// The camera on a node of that name at `at` in the world, looking down the node's -z.
inline Vesk::CameraNode* Carry(SceneBuild& scene, Vesk::Camera* camera, const char* name, const Vesk::Vector3& at)
{
    auto* node = new Vesk::CameraNode(camera);
    node->SetName(name);
    node->LocalTranslate() = at;
    scene.world.AttachChild(node);
    return node;
}

}  // namespace show
