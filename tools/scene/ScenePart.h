#pragma once
// The show's scene is built from parts, each in a file of its own in this folder, listed in
// SceneParts.cpp. A part adds its nodes, states and controllers to the world node; lit parts take
// the lights from the shared light state. Keys are in scene seconds.

#include "engine/core/Node.h"
#include "engine/render/LightState.h"

#include <span>

namespace show {

struct SceneBuild {
    Vesk::Node& world;
    Vesk::LightState& lights;
};

struct ScenePart {
    const char* name;
    void (*build)(SceneBuild& scene);
};

// In building order.
std::span<const ScenePart> SceneParts();

// The world node with every part in it, lit by the light state set on it.
Vesk::Pointer<Vesk::Node> BuildScene();

}  // namespace show
