// The halls' light and air: a dim violet ambient light, a ceiling spot in the first hall whose
// cone sweeps the floor from wall to wall, a dim warm lamp there, a cool one in the second hall
// and a rose one in the third, and a fog of the same violet that swallows the far rooms.
#include "binding/QuaternionDudaController.h"
#include "engine/core/Light.h"
#include "engine/core/LightNode.h"
#include "engine/render/ValueStates.h"
#include "tools/scene/Keys.h"
#include "tools/scene/ScenePart.h"

#include <string>
#include <tuple>

namespace show {

namespace {

using Vesk::Vector3;

// The spot hangs pointing down, swung by `degrees` about the hall's axis (z).
Vesk::QuatRawKey Swing(float seconds, float degrees)
{
    const float radians = 3.14159265f / 180.0f;
    return RotationAt(seconds, Vesk::Quaternion::FromAxisAngle({0, 0, 1}, degrees * radians) *
                                   Vesk::Quaternion::FromAxisAngle({1, 0, 0}, -90.0f * radians));
}

Vesk::LightNode* AddLamp(SceneBuild& scene, Vesk::Light* light, const char* name, const Vector3& at)
{
    light->SetName(name);
    Vesk::Pointer<Vesk::LightNode> node = new Vesk::LightNode(light);
    node->SetName((std::string(name) + " node").c_str());
    node->LocalTranslate() = at;
    scene.world.AttachChild(node.Get());
    scene.lights.AttachLight(light);
    return node.Get();
}

}  // namespace

void BuildHallLights(SceneBuild& scene)
{
    auto* ambient = new Vesk::AmbientLight;
    ambient->SetName("Hall ambient");
    ambient->ambient = {0.22f, 0.18f, 0.3f};
    scene.lights.AttachLight(ambient);

    auto* spot = new Vesk::SpotLight;
    spot->diffuse = {1.0f, 0.92f, 0.75f};
    spot->specular = {0.4f, 0.4f, 0.35f};
    spot->SetAngle(24.0f);
    spot->exponent = 0.15f;
    Vesk::LightNode* spotNode = AddLamp(scene, spot, "Sweeping spot", {0.0f, 4.3f, -1.0f});
    spotNode->LocalRotate() = Vesk::Quaternion(Swing(0, -38).rotation[0], Swing(0, -38).rotation[1],
                                               Swing(0, -38).rotation[2], Swing(0, -38).rotation[3]);
    Keyed<Vesk::QuaternionDudaController>(*spotNode, Vesk::Spatial::PARAM_LOCAL_ROTATE, "Spot sweep",
                                           {Swing(0, -38), Swing(2, 38), Swing(4, -38)}, Vesk::DudaController::KEY_SMOOTH);

    for (auto [name, colour, at] : {std::tuple{"Hall A lamp", Vesk::ColorRGB{0.45f, 0.35f, 0.25f}, Vector3{0, 3.8f, 3}},
                                    std::tuple{"Hall B lamp", Vesk::ColorRGB{0.55f, 0.8f, 0.85f}, Vector3{0, 3.8f, -12}},
                                    std::tuple{"Hall C lamp", Vesk::ColorRGB{0.9f, 0.55f, 0.7f}, Vector3{0, 3.8f, -24}}}) {
        auto* lamp = new Vesk::PointLight;
        lamp->diffuse = colour;
        lamp->attenuate = 1;
        lamp->linear = 0.12f;
        AddLamp(scene, lamp, name, at);
    }

    auto* fog = new Vesk::FogState;
    fog->SetName("Hall fog");
    fog->enabled = 1;
    fog->start = 6.0f;
    fog->end = 30.0f;
    fog->color = {0.06f, 0.04f, 0.1f};
    fog->densityFunction = Vesk::FogFields::DF_LINEAR;
    scene.world.SetRenderState(fog);
}

}  // namespace show
