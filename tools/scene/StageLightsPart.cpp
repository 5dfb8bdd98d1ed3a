// The stage's spot: a TARGET spot light high in front whose light target node circles the floor,
// so the pool of light runs round the vase and across it.
#include "binding/VectorDudaControllers.h"
#include "engine/core/Light.h"
#include "engine/core/LightNode.h"
#include "engine/core/LightTargetNode.h"
#include "tools/scene/Keys.h"
#include "tools/scene/ScenePart.h"

#include <cmath>
#include <vector>

namespace show {

void BuildStageLights(SceneBuild& scene)
{
    auto* spot = new Vesk::SpotLight;
    spot->SetName("Stage spot");
    spot->SetLightType(Vesk::Light::TARGET);
    spot->diffuse = {1.0f, 0.95f, 0.85f};
    spot->specular = {1.0f, 1.0f, 1.0f};
    spot->SetAngle(20.0f);
    spot->exponent = 0.1f;
    Vesk::Pointer<Vesk::LightNode> node = new Vesk::LightNode(spot);
    node->SetName("Stage spot node");
    node->LocalTranslate() = {0.0f, 9.0f, 4.0f};
    scene.world.AttachChild(node.Get());
    scene.lights.AttachLight(spot);

    Vesk::Pointer<Vesk::LightTargetNode> target = new Vesk::LightTargetNode(spot);
    target->SetName("Stage spot target");
    std::vector<Vesk::Vector3RawKey> circle;
    for (int k = 0; k <= 8; ++k) {
        const float a = k * 3.14159265f / 4.0f;
        circle.push_back(KeyAt<Vesk::Vector3RawKey>(k, {2.2f * std::sin(a), 0.0f, 1.2f * std::cos(a)}));
    }
    Keyed<Vesk::Vector3DudaController>(*target, Vesk::Spatial::PARAM_LOCAL_TRANSLATE, "Spot target circle",
                                        std::move(circle), Vesk::DudaController::KEY_SMOOTH);
    scene.world.AttachChild(target.Get());
}

}  // namespace show
