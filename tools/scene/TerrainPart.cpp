// The land of the terrain flight: a terrain page of the valley (tools/scene/Land.h) under its
// painted map, a second page of the same heights drawn as gold wire over it so the triangles the
// page refines into as the camera passes can be seen, a dusk fog the far land sinks into, and a
// sky that fades from the fog's colour at the horizon to violet overhead.
#include "engine/core/Light.h"
#include "engine/core/LightNode.h"
#include "engine/effects/EffectModel.h"
#include "engine/geometry/TerrainPage.h"
#include "engine/render/ValueStates.h"
#include "tools/scene/Flight.h"
#include "tools/scene/Land.h"
#include "tools/scene/Material.h"
#include "tools/scene/Picture.h"
#include "tools/scene/ScenePart.h"
#include "tools/scene/States.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace show {

namespace {

using Vesk::ColorRGB;
using Vesk::Vector3;

const ColorRGB kHaze{0.64f, 0.5f, 0.56f};   // the fog, and the sky at the horizon
const ColorRGB kZenith{0.2f, 0.15f, 0.36f};  // the sky overhead
const float kPi = static_cast<float>(4.0 * std::atan(1.0));

// The page lies in its xy plane with z up; the land node stands it in the world with y up.
Vesk::Pointer<Vesk::TerrainPage> Page(const char* name)
{
    std::vector<std::uint16_t> heights(kLandSize * kLandSize);
    for (int r = 0; r < kLandSize; ++r)
        for (int c = 0; c < kLandSize; ++c)
            heights[static_cast<std::size_t>(c + kLandSize * r)] = static_cast<std::uint16_t>(
                std::lround(65535.0f * LandHeight(float(c) / (kLandSize - 1), float(r) / (kLandSize - 1))));
    const float half = 0.5f * kLandSpacing * (kLandSize - 1);
    Vesk::Pointer<Vesk::TerrainPage> page =
        new Vesk::TerrainPage(kLandSize, std::move(heights), {-half, -half}, 0.0f, kLandRelief, kLandSpacing);
    page->SetName(name);
    page->AttachEffectState(new Vesk::EffectModel);
    // Seen from above only; whichever way its triangles wind, none is culled.
    BothSides(*page, std::string(name) + ".Cull");
    return page;
}

// A material that shows its emissive colour whatever the light: the pages make no normals.
Vesk::MaterialState* Glowing(Vesk::Spatial& on, const char* name, const ColorRGB& colour)
{
    Vesk::MaterialState* material = Material(on, name, {0, 0, 0});
    material->ambient = {0, 0, 0};
    material->specular = {0, 0, 0};
    material->emissive = colour;
    return material;
}

void BuildLand(SceneBuild& scene)
{
    Vesk::Pointer<Vesk::Node> land = new Vesk::Node(2, 1);
    land->SetName("Land");
    land->LocalRotate() = Vesk::Quaternion::FromAxisAngle({1, 0, 0}, -kPi / 2.0f);

    Vesk::Pointer<Vesk::TerrainPage> ground = Page("Valley");
    Glowing(*ground, "Valley.Material", {1, 1, 1});
    Vesk::TextureState* map = Picture("Valley map", "Land");
    ground->SetRenderState(map);
    land->AttachChild(ground.Get());

    Vesk::Pointer<Vesk::TerrainPage> wire = Page("Valley wire");
    // Half see-through (the renderer gives OpenGL 1 - alpha), so the map shows under the lines.
    Glowing(*wire, "Valley wire.Material", {1.0f, 0.85f, 0.4f})->alpha = 0.5f;
    Blended(*wire, "Valley wire.Alpha");
    Wireframe(*wire, "Valley wire.Wireframe");
    // The lines lie on the ground's own triangles: pulled towards the eye, they win the depth test.
    auto* offset = new Vesk::PolygonOffsetState;
    offset->SetName("Valley wire.Offset");
    offset->lineEnabled = 1;
    wire->SetRenderState(offset);
    land->AttachChild(wire.Get());

    scene.world.AttachChild(land.Get());
}

// An open dome inside out about the flight, going with the camera but never turning, so the
// horizon stays level. Its gradient is lit: a light straight down meets normals whose upward part
// falls from 1 at the horizon to 0 at the top, adding the haze to the zenith's colour there.
void BuildSky(SceneBuild& scene)
{
    constexpr int kAround = 48, kUp = 8;
    constexpr float kRadius = 50.0f;
    const int count = (kAround + 1) * (kUp + 1);
    auto* vertices = new Vesk::SmartVector3fDataContainer(count);
    auto* normals = new Vesk::SmartVector3fDataContainer(count);
    for (int j = 0; j <= kUp; ++j)
        for (int i = 0; i <= kAround; ++i) {
            const float rise = float(j) / kUp;
            const float elevation = (-0.1f + 0.6f * rise) * kPi;  // from below the horizon to the zenith
            const float around = 2.0f * kPi * i / kAround;
            (*vertices)[j * (kAround + 1) + i] = Vector3(std::cos(around) * std::cos(elevation), std::sin(elevation),
                                                         std::sin(around) * std::cos(elevation)) * kRadius;
            // Close to the haze up to the height of the far ridges, then deepening.
            const float up = 1.0f - std::pow(std::sin(std::max(elevation, 0.0f)), 1.5f);
            (*normals)[j * (kAround + 1) + i] = Vector3(0.0f, up, std::sqrt(1.0f - up * up));
        }
    auto* indices = new Vesk::SmartIntDataContainer(6 * kAround * kUp);
    int k = 0;
    for (int j = 0; j < kUp; ++j)
        for (int i = 0; i < kAround; ++i) {
            const int a = j * (kAround + 1) + i, b = a + kAround + 1;
            for (const int v : {a, a + 1, b, b, a + 1, b + 1}) (*indices)[k++] = v;
        }
    Vesk::Pointer<Vesk::TriMesh> sky = new Vesk::TriMesh(count, vertices, normals, nullptr, nullptr, 2 * kAround * kUp, indices);
    sky->SetName("Sky");
    sky->UpdateModelBound();
    sky->AttachEffectState(new Vesk::EffectModel);
    // The zenith's colour everywhere, and what the haze adds to it where the light meets the normals.
    Glowing(*sky, "Sky.Material", kZenith)->diffuse = kHaze - kZenith;
    BothSides(*sky, "Sky.Cull");
    // Its colours are its own: the haze is already in them.
    auto* clear = new Vesk::FogState;
    clear->SetName("Sky.Fog");
    clear->enabled = 0;
    sky->SetRenderState(clear);

    Vesk::Pointer<Vesk::Node> follow = new Vesk::Node;
    follow->SetName("Sky follows the flight");
    FollowFlight(*follow);
    follow->AttachChild(sky.Get());
    scene.world.AttachChild(follow.Get());

    auto* light = new Vesk::DirectionalLight;
    light->SetName("Sky light");
    light->ambient = {0, 0, 0};
    light->diffuse = {1, 1, 1};
    light->specular = {0, 0, 0};
    Vesk::Pointer<Vesk::LightNode> node = new Vesk::LightNode(light);
    node->SetName("Sky light node");
    node->LocalRotate() = Vesk::Quaternion::FromAxisAngle({1, 0, 0}, -kPi / 2.0f);  // shining down
    scene.world.AttachChild(node.Get());
    scene.lights.AttachLight(light);
}

}  // namespace

void BuildTerrain(SceneBuild& scene)
{
    BuildLand(scene);
    BuildSky(scene);
    auto* fog = new Vesk::FogState;
    fog->SetName("Dusk haze");
    fog->enabled = 1;
    fog->start = 8.0f;
    fog->end = 38.0f;
    fog->color = kHaze;
    fog->densityFunction = Vesk::FogFields::DF_LINEAR;
    fog->applyFunction = Vesk::FogFields::AF_PIXEL;
    scene.world.SetRenderState(fog);
}

}  // namespace show
