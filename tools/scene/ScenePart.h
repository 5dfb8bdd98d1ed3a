#pragma once
// The show's scenes are built from parts, each in a file of its own in this folder; SceneParts.cpp
// lists which parts make which scene file. A part adds its nodes, states and controllers to the
// world node; lit parts take the lights from the shared light state. Keys are in scene seconds,
// counted from the start of the scene's layer in the show.

#include "engine/core/Node.h"
#include "engine/render/LightState.h"

#include <span>
#include <string_view>

namespace show {

struct SceneBuild {
    Vesk::Node& world;
    Vesk::LightState& lights;
};

struct ScenePart {
    const char* name;
    void (*build)(SceneBuild& scene);
};

// A scene file of the show and its parts, in building order.
struct Scene {
    const char* file;
    std::span<const ScenePart> parts;
};

std::span<const Scene> Scenes();

// The scene written to that file name, or null.
const Scene* FindScene(std::string_view file);

// The world node with every part of the scene in it, lit by the light state set on it.
Vesk::Pointer<Vesk::Node> BuildScene(const Scene& scene);

}  // namespace show
