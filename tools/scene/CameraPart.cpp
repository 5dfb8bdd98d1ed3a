// The show's camera: it drifts to the right and closer, and back, over ten seconds.
#include "binding/VectorDudaControllers.h"
#include "engine/core/CameraNode.h"
#include "tools/scene/Keys.h"
#include "tools/scene/ScenePart.h"

namespace show {

void BuildCamera(SceneBuild& scene)
{
    auto* camera = new Vesk::Camera;
    camera->SetFov(50.0f);
    camera->SetFrustumNear(1.0f);
    camera->SetFrustumFar(100.0f);
    Vesk::Pointer<Vesk::CameraNode> node = new Vesk::CameraNode(camera);
    node->SetName("Camera");
    node->LocalTranslate() = {0.0f, 0.5f, 12.0f};
    scene.world.AttachChild(node.Get());
    Keyed<Vesk::Vector3DudaController>(*node, Vesk::Spatial::PARAM_LOCAL_TRANSLATE, "Camera path",
                                        {KeyAt<Vesk::Vector3RawKey>(0, {0, 0.5f, 12}), KeyAt<Vesk::Vector3RawKey>(5, {1, 0.8f, 10}),
                                         KeyAt<Vesk::Vector3RawKey>(10, {0, 0.5f, 12})}, Vesk::DudaController::KEY_SMOOTH);
}

}  // namespace show
