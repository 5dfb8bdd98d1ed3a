#include "tools/scene/ScenePart.h"

namespace show {

// A part's builder is defined in its own file; a new part adds its line here.
void BuildCamera(SceneBuild& scene);
void BuildLights(SceneBuild& scene);
void BuildBoxes(SceneBuild& scene);

std::span<const ScenePart> SceneParts()
{
    static const ScenePart parts[] = {
        {"camera", BuildCamera},
        {"lights", BuildLights},
        {"boxes", BuildBoxes},
    };
    return parts;
}

Vesk::Pointer<Vesk::Node> BuildScene()
{
    Vesk::Pointer<Vesk::Node> world = new Vesk::Node(8, 4);
    world->SetName("World");
    Vesk::Pointer<Vesk::LightState> lights = new Vesk::LightState;
    lights->SetName("World.Lights");
    world->SetRenderState(lights.Get());
    SceneBuild scene{*world, *lights};
    for (const ScenePart& part : SceneParts()) part.build(scene);
    return world;
}

}  // namespace show
