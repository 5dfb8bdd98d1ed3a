// Around the vase: a wire globe in wireframe circling above it, and behind it a backdrop onto
// which a projected texture throws the rings picture through a projector's frustum.
#include "binding/QuaternionDudaController.h"
#include "engine/core/Camera.h"
#include "engine/core/Texture.h"
#include "engine/nodes/ProjectedTexture.h"
#include "engine/render/TextureState.h"
#include "engine/render/ValueStates.h"
#include "tools/scene/Keys.h"
#include "tools/scene/Material.h"
#include "tools/scene/Meshes.h"
#include "tools/scene/Picture.h"
#include "tools/scene/ScenePart.h"
#include "tools/scene/States.h"

namespace show {

namespace {

std::vector<Vesk::QuatRawKey> Revolution(float seconds)
{
    const Vesk::Vector3 up(0, 1, 0);
    return {TurnAt(0, up, 0), TurnAt(seconds / 3, up, 120), TurnAt(2 * seconds / 3, up, 240), TurnAt(seconds, up, 360)};
}

void BuildGlobe(SceneBuild& scene)
{
    Vesk::Pointer<Vesk::Node> orbit = new Vesk::Node;
    orbit->SetName("Globe orbit");
    Keyed<Vesk::QuaternionDudaController>(*orbit, Vesk::Spatial::PARAM_LOCAL_ROTATE, "Globe orbit turn", Revolution(6.0f));
    TriangleList list;
    list.Sphere({0, 0, 0}, 0.6f, 16, 10);
    Vesk::Pointer<Vesk::TriMesh> globe = list.Mesh("Wire globe");
    globe->LocalTranslate() = {2.1f, 2.7f, 0.0f};
    Vesk::MaterialState* glow = Material(*globe, "Wire globe.Material", {0.3f, 0.9f, 0.8f});
    glow->emissive = {0.25f, 0.7f, 0.6f};
    Wireframe(*globe, "Wire globe.Wireframe");
    // The far side's wires show through the near side's gaps.
    BothSides(*globe, "Wire globe.Cull");
    Keyed<Vesk::QuaternionDudaController>(*globe, Vesk::Spatial::PARAM_LOCAL_ROTATE, "Wire globe spin",
                                           {TurnAt(0, {1, 0, 0.3f}, 0), TurnAt(1, {1, 0, 0.3f}, 120),
                                            TurnAt(2, {1, 0, 0.3f}, 240), TurnAt(3, {1, 0, 0.3f}, 360)});
    orbit->AttachChild(globe.Get());
    scene.world.AttachChild(orbit.Get());
}

void BuildBackdrop(SceneBuild& scene)
{
    TriangleList list;
    list.Grid({-7, 0, -4}, {14, 0, 0}, {0, 7, 0}, 14, 7);
    Vesk::Pointer<Vesk::TriMesh> backdrop = list.Mesh("Backdrop");
    Material(*backdrop, "Backdrop.Material", {0.5f, 0.45f, 0.55f});

    // The texture generation's planes are set while the camera's view is loaded, so the
    // projector stands at the world's origin looking down -z: at the backdrop, 4 away, the
    // picture is 3 wide, and repeats across it.
    auto* projector = new Vesk::Camera;
    projector->SetName("Projector");
    projector->SetFrustum(1.0f, 60.0f, -0.375f, 0.375f, 0.375f, -0.375f);
    Vesk::Pointer<Vesk::TextureState> rings = Picture("Projected rings", "Rings");
    // The projection's coordinates come from texture generation, which a texture without an
    // environment map would switch off as it is applied.
    rings->GetTexture(0)->envmap = Vesk::Texture::EM_IGNORE;
    Vesk::Pointer<Vesk::ProjectedTexture> projected =
        new Vesk::ProjectedTexture(backdrop.Get(), projector, rings->GetTexture(0), new Vesk::TextureState);
    projected->SetName("Projected rings node");
    projected->AttachChild(backdrop.Get());
    scene.world.AttachChild(projected.Get());
}

}  // namespace

void BuildStagePieces(SceneBuild& scene)
{
    BuildGlobe(scene);
    BuildBackdrop(scene);
}

}  // namespace show
