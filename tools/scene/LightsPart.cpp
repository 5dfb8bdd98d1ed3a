// Two lights: a cool directional key light from above left and a warm point light at the right.
#include "engine/core/Light.h"
#include "engine/core/LightNode.h"
#include "tools/scene/ScenePart.h"

namespace show {

void BuildLights(SceneBuild& scene)
{
    auto* key = new Vesk::DirectionalLight;
    key->SetName("Key light");
    key->ambient = {0.15f, 0.15f, 0.2f};
    key->diffuse = {0.7f, 0.75f, 0.9f};
    Vesk::Pointer<Vesk::LightNode> keyNode = new Vesk::LightNode(key);
    keyNode->SetName("Key light node");
    // The light shines along its node's negated third axis: turned down and to the right.
    keyNode->LocalRotate() = Vesk::Quaternion::FromRotationMatrix(
        Vesk::Matrix3::FromAxisAngle(Vesk::Vector3(1, 0, 0).Normalized(), -0.9f) *
        Vesk::Matrix3::FromAxisAngle(Vesk::Vector3(0, 1, 0), -0.5f));

    auto* warm = new Vesk::PointLight;
    warm->SetName("Warm light");
    warm->diffuse = {0.9f, 0.55f, 0.25f};
    Vesk::Pointer<Vesk::LightNode> warmNode = new Vesk::LightNode(warm);
    warmNode->SetName("Warm light node");
    warmNode->LocalTranslate() = {6.0f, 3.0f, 4.0f};

    scene.world.AttachChild(keyNode.Get());
    scene.world.AttachChild(warmNode.Get());
    scene.lights.AttachLight(key);
    scene.lights.AttachLight(warm);
}

}  // namespace show
