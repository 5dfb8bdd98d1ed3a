// A turning vase on a floor: its body is a ring of cylinder patches in eight bands, its lid four
// cubic triangle patches closing a dome. A gloss map lets the spot's highlight shine on the body
// only in the gloss picture's bands and diamonds; the vase stands in a planar shadow node over
// the floor, the receiver its stencil marks.
#include "binding/QuaternionDudaController.h"
#include "engine/core/Light.h"
#include "engine/effects/EffectModel.h"
#include "engine/geometry/patches/BezierCylinder.h"
#include "engine/geometry/patches/BezierMesh.h"
#include "engine/geometry/patches/BezierTriangle.h"
#include "engine/nodes/GlossMap.h"
#include "engine/nodes/PlanarShadow.h"
#include "engine/render/ValueStates.h"
#include "tools/scene/Keys.h"
#include "tools/scene/Material.h"
#include "tools/scene/Meshes.h"
#include "tools/scene/Picture.h"
#include "tools/scene/ScenePart.h"
#include "tools/scene/States.h"

#include <array>
#include <cmath>
#include <vector>

namespace show {

namespace {

using Vesk::Vector2;
using Vesk::Vector3;

// A cubic Bezier quarter circle's inner control points stand this far along the tangents.
constexpr float kArc = 0.5523f;
// The horizontal axes in the order a turn of +90 degrees about y takes them.
const Vector3 kAxes[4] = {{1, 0, 0}, {0, 0, -1}, {-1, 0, 0}, {0, 0, 1}};

struct Controls {
    std::vector<Vector3> points;
    std::vector<Vector2> uvs;
    std::int32_t Add(const Vector3& p, const Vector2& uv)
    {
        points.push_back(p);
        uvs.push_back(uv);
        return static_cast<std::int32_t>(points.size() - 1);
    }
};

Vesk::Pointer<Vesk::BezierMesh> Surface(const char* name, const Controls& controls,
                                        std::vector<Vesk::Pointer<Vesk::BezierPatch>> patches, int level)
{
    const int n = static_cast<int>(controls.points.size());
    auto* points = new Vesk::SmartVector3fDataContainer(n);
    auto* uvs = new Vesk::SmartVector2fDataContainer(n);
    for (int i = 0; i < n; ++i) {
        (*points)[i] = controls.points[static_cast<std::size_t>(i)];
        (*uvs)[i] = controls.uvs[static_cast<std::size_t>(i)];
    }
    Vesk::Pointer<Vesk::BezierMesh> mesh = new Vesk::BezierMesh(n, points, true, nullptr, uvs, std::move(patches));
    mesh->SetName(name);
    mesh->SetTessellationLevel(level);
    mesh->UpdateModelBound();
    mesh->AttachEffectState(new Vesk::EffectModel);
    return mesh;
}

// The body: between each pair of rings of the profile, four cylinder patches, each joining a
// quarter circle of the lower ring to the one above it. The gloss picture goes twice round each
// quarter and once up the body.
Vesk::Pointer<Vesk::BezierMesh> Body()
{
    const float profile[][2] = {{0.0f, 0.45f}, {0.25f, 0.75f}, {0.6f, 0.95f}, {1.0f, 0.9f}, {1.4f, 0.65f},
                                {1.75f, 0.42f}, {2.0f, 0.36f}, {2.2f, 0.45f}, {2.35f, 0.55f}};
    const int rings = static_cast<int>(std::size(profile));
    Controls controls;
    std::vector<Vesk::Pointer<Vesk::BezierPatch>> patches;
    for (int r = 0; r + 1 < rings; ++r)
        for (int q = 0; q < 4; ++q) {
            std::array<std::int32_t, 8> indices{};
            for (int edge = 0; edge < 2; ++edge) {
                const float y = profile[r + edge][0], radius = profile[r + edge][1];
                const Vector3 a = kAxes[q] * radius, b = kAxes[(q + 1) % 4] * radius;
                const Vector3 arc[4] = {a, a + b * kArc, b + a * kArc, b};
                for (int i = 0; i < 4; ++i)
                    indices[static_cast<std::size_t>(4 * edge + i)] =
                        controls.Add(arc[i] + Vector3(0, y, 0), {2.0f * i / 3.0f, y / 2.35f});
            }
            patches.push_back(new Vesk::BezierCylinder3(indices));
        }
    return Surface("Vase body", controls, std::move(patches), 3);
}

// The lid: a dome of four cubic triangle patches, each an eighth of a sphere from two horizontal
// axes to the top, its middle control point pushed out so the patch's centre lies on the sphere.
Vesk::Pointer<Vesk::BezierMesh> Lid(float radius, float y)
{
    constexpr float kMiddle = 0.879f;
    Controls controls;
    std::vector<Vesk::Pointer<Vesk::BezierPatch>> patches;
    const Vector3 up(0, 1, 0);
    for (int q = 0; q < 4; ++q) {
        const Vector3 a = kAxes[q], b = kAxes[(q + 1) % 4];
        // P(i, j), row j from corner a (0, 0) towards b along i and the top along j.
        const Vector3 rows[10] = {a,
                                  a + b * kArc,
                                  b + a * kArc,
                                  b,
                                  a + up * kArc,
                                  (a + b + up) * kMiddle,
                                  b + up * kArc,
                                  up + a * kArc,
                                  up + b * kArc,
                                  up};
        std::array<std::int32_t, 10> indices{};
        for (int i = 0; i < 10; ++i)
            indices[static_cast<std::size_t>(i)] =
                controls.Add(rows[i] * radius + Vector3(0, y, 0), {rows[i].x * 0.5f + 0.5f, rows[i].z * 0.5f + 0.5f});
        patches.push_back(new Vesk::BezierTriangle3(indices));
    }
    return Surface("Vase lid", controls, std::move(patches), 3);
}

}  // namespace

void BuildVase(SceneBuild& scene)
{
    DepthTested(scene.world, "Stage.Depth", true);

    Vesk::Pointer<Vesk::Node> vase = new Vesk::Node(2, 0);
    vase->SetName("Vase");
    Vesk::Pointer<Vesk::BezierMesh> body = Body();
    // The diffuse pass carries the gloss in its alpha, which the renderer gives OpenGL as
    // 1 - the material's: 0 lets the gloss picture's alpha through whole.
    Vesk::MaterialState* porcelain = Material(*body, "Vase body.Material", {0.2f, 0.35f, 0.75f});
    porcelain->specular = {1.0f, 1.0f, 1.0f};
    porcelain->shininess = 30.0f;
    porcelain->alpha = 0.0f;
    Vesk::Pointer<Vesk::BezierMesh> lid = Lid(0.55f, 2.35f);
    Vesk::MaterialState* gold = Material(*lid, "Vase lid.Material", {0.9f, 0.7f, 0.25f});
    gold->specular = {1.0f, 0.9f, 0.6f};
    gold->shininess = 30.0f;
    gold->alpha = 0.0f;
    vase->AttachChild(body.Get());
    vase->AttachChild(lid.Get());
    Keyed<Vesk::QuaternionDudaController>(*vase, Vesk::Spatial::PARAM_LOCAL_ROTATE, "Vase turn",
                                           {TurnAt(0, {0, 1, 0}, 0), TurnAt(2, {0, 1, 0}, 90), TurnAt(4, {0, 1, 0}, 180),
                                            TurnAt(6, {0, 1, 0}, 270), TurnAt(8, {0, 1, 0}, 360)});

    Vesk::Texture* gloss = PictureTexture("Gloss.Texture", "Gloss");
    gloss->GetImage()->SetFlag(1);
    Vesk::Pointer<Vesk::GlossMap> glossy = new Vesk::GlossMap(vase.Get(), gloss, 0);
    glossy->SetName("Gloss map");
    glossy->AttachChild(vase.Get());

    TriangleList list;
    // Plain and fine, so the spot's pool shows on it vertex by vertex.
    list.Grid({-6, 0, 6}, {12, 0, 0}, {0, 0, -12}, 48, 48);
    Vesk::Pointer<Vesk::TriMesh> floor = list.Mesh("Stage floor");
    Material(*floor, "Stage floor.Material", {0.5f, 0.5f, 0.56f})->specular = {};

    Vesk::Pointer<Vesk::PlanarShadow> shadow =
        new Vesk::PlanarShadow(glossy.Get(), static_cast<Vesk::Light*>(scene.world.GetObjectByName("Stage spot")), floor.Get());
    shadow->SetName("Vase shadow");
    shadow->AttachChild(glossy.Get());
    shadow->AttachChild(floor.Get());
    scene.world.AttachChild(shadow.Get());
}

}  // namespace show
