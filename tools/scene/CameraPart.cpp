// The show's cameras: one drifts to the right and closer, and back, over ten seconds; the other
// stands still.
#include "binding/VectorDudaControllers.h"
#include "tools/scene/Cameras.h"
#include "tools/scene/Keys.h"
#include "tools/scene/ScenePart.h"

namespace show {

namespace {

// A camera of the show's lens at `at`, looking down -z.
Vesk::CameraNode* AddCamera(SceneBuild& scene, const char* name, const Vesk::Vector3& at)
{
    return Carry(scene, Lens(50.0f, 1.0f, 100.0f), name, at);
}

}  // namespace

void BuildCamera(SceneBuild& scene)
{
    Vesk::CameraNode* node = AddCamera(scene, "Camera", {0.0f, 0.5f, 12.0f});
    Keyed<Vesk::Vector3DudaController>(*node, Vesk::Spatial::PARAM_LOCAL_TRANSLATE, "Camera path",
                                        {KeyAt<Vesk::Vector3RawKey>(0, {0, 0.5f, 12}), KeyAt<Vesk::Vector3RawKey>(5, {1, 0.8f, 10}),
                                         KeyAt<Vesk::Vector3RawKey>(10, {0, 0.5f, 12})}, Vesk::DudaController::KEY_SMOOTH);
}

// The same lens standing still, for scenes whose shapes are told apart by their place on screen.
void BuildStillCamera(SceneBuild& scene) { AddCamera(scene, "Still camera", {0.0f, 0.5f, 12.0f}); }

}  // namespace show
