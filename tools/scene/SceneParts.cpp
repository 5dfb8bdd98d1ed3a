/*
 * Tables pair scene file names with ordered lists of builder functions, and a lookup by file name
 * yields the entry that BuildScene turns into a node tree. It runs the builders in table order on
 * one world node and one light state, so what a part attaches is there for the parts after it. The
 * tables are constant and last as long as the program, so the spans and pointers handed out stay
 * valid.
 */
#include "tools/scene/ScenePart.h"

namespace show {

// A part's builder is defined in its own file; a new part adds its line to its scene here, and a
// new scene its file name (which content/show.txt plays as a layer's file).
void BuildCamera(SceneBuild& scene);
// Declared outside the unnamed namespace so that they link to the definitions in the parts' files.
void BuildLights(SceneBuild& scene);
void BuildBoxes(SceneBuild& scene);
void BuildCurved(SceneBuild& scene);
void BuildTube(SceneBuild& scene);
void BuildMirror(SceneBuild& scene);
void BuildStillCamera(SceneBuild& scene);
void BuildMorph(SceneBuild& scene);
void BuildArm(SceneBuild& scene);
void BuildEffectsCamera(SceneBuild& scene);
void BuildEffects(SceneBuild& scene);
void BuildHallsCamera(SceneBuild& scene);
void BuildHallLights(SceneBuild& scene);
void BuildHalls(SceneBuild& scene);
void BuildHallPieces(SceneBuild& scene);
void BuildStageCamera(SceneBuild& scene);
void BuildStageLights(SceneBuild& scene);
void BuildVase(SceneBuild& scene);
void BuildStagePieces(SceneBuild& scene);
void BuildLevels(SceneBuild& scene);
void BuildTerrainCamera(SceneBuild& scene);
void BuildTerrain(SceneBuild& scene);

namespace {

const ScenePart kBoxes[] = {
    {"camera", BuildCamera},
    {"lights", BuildLights},
    {"boxes", BuildBoxes},
    {"curved", BuildCurved},
    {"tube", BuildTube},
};

const ScenePart kMorph[] = {
    {"still camera", BuildStillCamera},
    {"lights", BuildLights},
    {"morph", BuildMorph},
    {"arm", BuildArm},
};

const ScenePart kMirror[] = {
    {"camera", BuildCamera},
    {"lights", BuildLights},
    {"mirror", BuildMirror},
};

const ScenePart kEffects[] = {
    {"effects camera", BuildEffectsCamera},
    {"lights", BuildLights},
    {"effects", BuildEffects},
};

const ScenePart kHalls[] = {
    {"halls camera", BuildHallsCamera},
    {"hall lights", BuildHallLights},
    {"halls", BuildHalls},
    {"hall pieces", BuildHallPieces},
};

// Both light parts add to the same light state, so the spot joins the shared lights.
const ScenePart kStage[] = {
    {"stage camera", BuildStageCamera},
    {"lights", BuildLights},
    {"stage lights", BuildStageLights},
    {"vase", BuildVase},
    {"stage pieces", BuildStagePieces},
};

const ScenePart kLevels[] = {
    {"lights", BuildLights},
    {"levels", BuildLevels},
};

// The shared lights are left out: BuildTerrain attaches its own, and the sky's gradient depends on
// which lights reach its normals.
const ScenePart kTerrain[] = {
    {"terrain camera", BuildTerrainCamera},
    {"terrain", BuildTerrain},
};

const Scene kScenes[] = {
    {"show.vesk", kBoxes},
    {"morph.vesk", kMorph},
    {"mirror.vesk", kMirror},
    {"effects.vesk", kEffects},
    {"halls.vesk", kHalls},
    {"stage.vesk", kStage},
    {"levels.vesk", kLevels},
    {"terrain.vesk", kTerrain},
};

}  // namespace

std::span<const Scene> Scenes() { return kScenes; }

// Compares the whole name, case included: "stage.vesk" finds the stage, "stage" gives null.
const Scene* FindScene(std::string_view file)
{
    for (const Scene& scene : kScenes)
        if (file == scene.file) return &scene;
    return nullptr;
}

Vesk::Pointer<Vesk::Node> BuildScene(const Scene& scene)
{
    Vesk::Pointer<Vesk::Node> world = new Vesk::Node(8, 4);
    world->SetName("World");
    Vesk::Pointer<Vesk::LightState> lights = new Vesk::LightState;
    lights->SetName("World.Lights");
    // Set before the parts run; they attach their lights to this same object through the build's
    // reference.
    world->SetRenderState(lights.Get());
    // Holds references only, so a part must not keep it after its build returns.
    SceneBuild build{*world, *lights};
    for (const ScenePart& part : scene.parts) part.build(build);
    return world;
}

}  // namespace show
