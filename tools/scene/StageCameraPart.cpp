// The stage's camera swings in an arc before the stage and back, always looking at the vase: a
// TARGET camera, aimed by a camera target node that rides up and down the vase.
#include "binding/VectorDudaControllers.h"
#include "engine/core/CameraTargetNode.h"
#include "tools/scene/Cameras.h"
#include "tools/scene/Keys.h"
#include "tools/scene/ScenePart.h"

#include <cmath>
#include <vector>

namespace show {

void BuildStageCamera(SceneBuild& scene)
{
    Vesk::Camera* camera = Lens(50.0f, 0.5f, 60.0f, "Stage camera");
    camera->SetCameraType(Vesk::Camera::TARGET);
    // A target camera's up is the world's z unless it takes its target's z axis, which the
    // target node turns to the stage's up (y).
    camera->SetInheritTargetUp(true);
    // Out to 50 degrees either side of the front in four seconds, back in four.
    std::vector<Vesk::Vector3RawKey> arc;
    for (int k = 0; k <= 8; ++k) {
        const float degrees = 50.0f * std::sin(k * 3.14159265f / 4.0f);
        const float a = degrees * 3.14159265f / 180.0f;
        arc.push_back(KeyAt<Vesk::Vector3RawKey>(k, {7.5f * std::sin(a), 3.2f - 0.6f * std::cos(a), 7.5f * std::cos(a)}));
    }
    Vesk::CameraNode* node = Carry(scene, camera, "Stage camera node", {0.0f, 2.6f, 7.5f});
    Keyed<Vesk::Vector3DudaController>(*node, Vesk::Spatial::PARAM_LOCAL_TRANSLATE, "Stage camera arc", std::move(arc),
                                        Vesk::DudaController::KEY_SMOOTH);

    Vesk::Pointer<Vesk::CameraTargetNode> target = new Vesk::CameraTargetNode(camera);
    target->SetName("Stage camera target");
    target->LocalTranslate() = {0.0f, 1.3f, 0.0f};
    target->LocalRotate() = Vesk::Quaternion::FromAxisAngle({1, 0, 0}, -3.14159265f / 2.0f);
    Keyed<Vesk::Vector3DudaController>(*target, Vesk::Spatial::PARAM_LOCAL_TRANSLATE, "Stage camera aim",
                                        {KeyAt<Vesk::Vector3RawKey>(0, {0, 1.0f, 0}), KeyAt<Vesk::Vector3RawKey>(4, {0, 1.8f, 0}),
                                         KeyAt<Vesk::Vector3RawKey>(8, {0, 1.0f, 0})}, Vesk::DudaController::KEY_SMOOTH);
    scene.world.AttachChild(target.Get());
}

}  // namespace show
