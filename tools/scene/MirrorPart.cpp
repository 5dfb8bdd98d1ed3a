// A turning crystal over a floor that mirrors it, and behind them a panel drawn through a bump
// map: the floor is a planar reflection of the crystal, the panel a bump-mapped surface lit by
// the warm light.
#include "binding/QuaternionDudaController.h"
#include "engine/geometry/TriMesh.h"
#include "engine/nodes/BumpMap.h"
#include "engine/nodes/PlanarShadow.h"
#include "tools/scene/Keys.h"
#include "tools/scene/Material.h"
#include "tools/scene/Meshes.h"
#include "tools/scene/ScenePart.h"
#include "tools/scene/States.h"

#include <cmath>

namespace show {

namespace {

using Vesk::Vector3;

// The panel: a grid of 8 x 4 squares in the plane through `origin` spanned by `across` and `up`,
// facing across x up, with colours for the bump pass and the normal map's coordinates.
Vesk::Pointer<Vesk::TriMesh> Panel(const char* name, const Vector3& origin, const Vector3& across, const Vector3& up)
{
    TriangleList list;
    list.Grid(origin, across, up, 8, 4);
    const int count = list.Count();
    auto* colors = new Vesk::SmartColorRGBDataContainer(count);
    auto* bump = new Vesk::SmartVector2fDataContainer(count);
    for (int k = 0; k < count; ++k) {
        colors->GetData()[k] = {0.85f, 0.75f, 0.55f};
        // The normal map repeats four times across and twice up the panel, twice as wide as high.
        bump->GetData()[k] = {list.Uv(k).x * 4.0f, list.Uv(k).y * 2.0f};
    }
    return list.Mesh(name, colors, bump);
}

// An octahedron of the given radius, drawn out to 1.5 times it at its poles, with its face
// normals.
Vesk::Pointer<Vesk::TriMesh> Crystal(const char* name, float radius)
{
    const Vector3 axes[6] = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    TriangleList list;
    for (int ring = 0; ring < 4; ++ring) {
        const Vector3 a = axes[ring == 0 ? 0 : ring == 1 ? 4 : ring == 2 ? 2 : 5];
        const Vector3 b = axes[ring == 0 ? 4 : ring == 1 ? 2 : ring == 2 ? 5 : 0];
        for (const Vector3& pole : {axes[1], axes[3]}) {
            // Counter-clockwise seen from outside.
            const Vector3 tip = pole * radius * 1.5f;
            const Vector3 p0 = a * radius, p1 = pole.y > 0 ? tip : b * radius, p2 = pole.y > 0 ? b * radius : tip;
            const Vector3 n = (p1 - p0).Cross(p2 - p0).Normalized();
            for (const Vector3& p : {p0, p1, p2}) list.Add(p, n, {0, 0});
        }
    }
    return list.Mesh(name);
}

// A turn about y, written out rather than by TurnAt, whose zero parts take the sine's sign
// (-0 at a full turn).
Vesk::QuatRawKey Spin(float seconds, float degrees)
{
    const float half = degrees * 3.14159265f / 360.0f;
    return RotationAt(seconds, {std::cos(half), 0.0f, std::sin(half), 0.0f});
}

}  // namespace

void BuildMirror(SceneBuild& scene)
{
    // Depth tested throughout, so the crystal's faces and the panel sort among themselves.
    DepthTested(scene.world, "Mirror.Depth", true);

    Vesk::Pointer<Vesk::TriMesh> crystal = Crystal("Crystal", 1.0f);
    crystal->LocalTranslate() = {0.0f, 0.6f, 0.0f};
    Material(*crystal, "Crystal.Material", {0.95f, 0.55f, 0.2f});
    Keyed<Vesk::QuaternionDudaController>(*crystal, Vesk::Spatial::PARAM_LOCAL_ROTATE, "Crystal spin",
                                           {Spin(0, 0), Spin(2, 90), Spin(4, 180), Spin(6, 270), Spin(8, 360)});

    // The floor reaches past the view on both sides and far behind the panel, so that its only
    // edge in sight is the horizon, level at each side of the panel.
    TriangleList floorList;
    floorList.Grid({-60.0f, -1.2f, 11.0f}, {120.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -71.0f}, 12, 8);
    Vesk::Pointer<Vesk::TriMesh> floor = floorList.Mesh("Mirror floor");
    Material(*floor, "Mirror floor.Material", {0.25f, 0.35f, 0.6f});
    Vesk::Pointer<Vesk::PlanarReflection> mirror = new Vesk::PlanarReflection(crystal.Get(), floor.Get(), 0.45f);
    mirror->SetName("Mirror");
    mirror->AttachChild(floor.Get());
    mirror->AttachChild(crystal.Get());
    scene.world.AttachChild(mirror.Get());

    // The panel's normal map is the document's picture "Bumps" (content/show.txt), studs that
    // the bump pass lights from the warm light's side.
    Vesk::Pointer<Vesk::TriMesh> panel = Panel("Bumped panel", {-8.0f, -1.2f, -8.0f}, {16.0f, 0.0f, 0.0f}, {0.0f, 8.0f, 0.0f});
    auto* image = new Vesk::Image("Bumps");
    image->SetFlag(1);
    auto* normals = new Vesk::Texture;
    normals->SetName("Bumps.Texture");
    normals->SetImage(image);
    normals->uvMode = Vesk::Texture::WRAP_S_WRAP_T;
    // Lit by the warm point light, whose direction changes across the panel.
    Vesk::Light* warm = scene.lights.GetLight(1);
    Vesk::Pointer<Vesk::BumpMap> bumped = new Vesk::BumpMap(panel.Get(), normals, warm, false);
    bumped->SetName("Bump map");
    bumped->AttachChild(panel.Get());
    scene.world.AttachChild(bumped.Get());
}

}  // namespace show
