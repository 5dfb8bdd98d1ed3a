// Five copies of one welded torus in a row, turning together: a continuous level-of-detail mesh
// each, whose stored target record sets how many of the builder's edge collapses it shows, from
// the full mesh at the left to the coarsest ring the collapses leave at the right. Flat shading
// lets the triangles of each level be counted by eye.
#include "binding/QuaternionDudaController.h"
#include "binding/VectorDudaControllers.h"
#include "engine/effects/EffectModel.h"
#include "engine/geometry/ClodMesh.h"
#include "engine/render/ValueStates.h"
#include "tools/scene/Cameras.h"
#include "tools/scene/Keys.h"
#include "tools/scene/Material.h"
#include "tools/scene/ScenePart.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace show {

namespace {

using Vesk::Vector3;

constexpr int kAround = 32;  // segments around the ring
constexpr int kTube = 16;    // segments around the tube
constexpr float kRing = 0.68f, kThickness = 0.3f;
const float kPi = static_cast<float>(4.0 * std::atan(1.0));
// The camera's mean distance from the row.
constexpr float kViewDistance = 9.2f;

// The torus about y, each grid vertex once (the seams closed by wrapping the indices), so that
// the collapses can run across the whole surface.
Vesk::Pointer<Vesk::ClodMesh> Torus(const char* name)
{
    const int count = kAround * kTube;
    auto* vertices = new Vesk::SmartVector3fDataContainer(count);
    auto* normals = new Vesk::SmartVector3fDataContainer(count);
    for (int a = 0; a < kAround; ++a)
        for (int t = 0; t < kTube; ++t) {
            const float phi = 2.0f * kPi * a / kAround, theta = 2.0f * kPi * t / kTube;
            const Vector3 out(std::cos(phi), 0.0f, std::sin(phi));
            const Vector3 n = out * std::cos(theta) + Vector3(0, 1, 0) * std::sin(theta);
            (*vertices)[a * kTube + t] = out * kRing + n * kThickness;
            (*normals)[a * kTube + t] = n;
        }
    auto* indices = new Vesk::SmartIntDataContainer(6 * count);
    int k = 0;
    for (int a = 0; a < kAround; ++a)
        for (int t = 0; t < kTube; ++t) {
            const int a1 = (a + 1) % kAround, t1 = (t + 1) % kTube;
            // Counter-clockwise seen from outside the tube.
            for (const int v : {a * kTube + t, a * kTube + t1, a1 * kTube + t, a1 * kTube + t, a * kTube + t1, a1 * kTube + t1})
                (*indices)[k++] = v;
        }
    Vesk::Pointer<Vesk::ClodMesh> mesh = new Vesk::ClodMesh(count, vertices, normals, nullptr, nullptr, 2 * count, indices);
    mesh->SetName(name);
    mesh->AttachEffectState(new Vesk::EffectModel);
    return mesh;
}

// The record whose triangle count is nearest the wanted one.
std::int32_t RecordNear(const Vesk::ClodMesh& mesh, std::int32_t triangles)
{
    std::int32_t best = 0;
    for (std::int32_t r = 1; r < mesh.GetRecordQuantity(); ++r)
        if (std::abs(mesh.GetRecord(r).triangleQuantity - triangles) < std::abs(mesh.GetRecord(best).triangleQuantity - triangles))
            best = r;
    return best;
}

void BuildLevelsCamera(SceneBuild& scene)
{
    // Straight on the middle of the row, easing in and back out, so both ends stay alike.
    Vesk::CameraNode* node =
        Carry(scene, Lens(50.0f, 1.0f, 40.0f, "Levels camera"), "Levels camera node", {0.0f, 0.0f, 9.6f});
    Keyed<Vesk::Vector3DudaController>(*node, Vesk::Spatial::PARAM_LOCAL_TRANSLATE, "Levels camera dolly",
                                        {KeyAt<Vesk::Vector3RawKey>(0, {0, 0, 9.6f}), KeyAt<Vesk::Vector3RawKey>(2, {0, 0, 8.8f}),
                                         KeyAt<Vesk::Vector3RawKey>(4, {0, 0, 9.6f})},
                                        Vesk::DudaController::KEY_SMOOTH);
}

}  // namespace

void BuildLevels(SceneBuild& scene)
{
    BuildLevelsCamera(scene);
    // Triangles of each copy, left to right: the full 1024, then ever fewer; 0 is the coarsest.
    const std::int32_t kTriangles[] = {2 * kAround * kTube, 320, 120, 48, 0};
    float x = -4.4f;
    for (const std::int32_t triangles : kTriangles) {
        const std::string name = "Torus of " + (triangles ? std::to_string(triangles) : std::string("fewest")) + " triangles";
        Vesk::Pointer<Vesk::Node> turn = new Vesk::Node;
        turn->SetName((name + " turn").c_str());
        turn->LocalTranslate() = {x, 0.0f, 0.0f};
        // Each copy is turned towards the camera by the angle at which the camera sees it, so
        // that all five show the same side and differ only in their level of detail.
        const Vector3 up(0, 1, 0);
        const float facing = std::atan2(-x, kViewDistance) * 180.0f / kPi;
        Keyed<Vesk::QuaternionDudaController>(*turn, Vesk::Spatial::PARAM_LOCAL_ROTATE, (name + " spin").c_str(),
                                               {TurnAt(0, up, facing), TurnAt(2, up, facing + 120),
                                                TurnAt(4, up, facing + 240), TurnAt(6, up, facing + 360)});
        Vesk::Pointer<Vesk::ClodMesh> torus = Torus(name.c_str());
        torus->SetTargetRecord(triangles ? RecordNear(*torus, triangles) : torus->GetRecordQuantity() - 1);
        // Tipped towards the camera, so that the hole shows as the ring turns.
        torus->LocalRotate() = Vesk::Quaternion::FromAxisAngle({1, 0, 0}, 62.0f * kPi / 180.0f);
        Material(*torus, (name + ".Material").c_str(), {0.35f, 0.78f, 0.52f});
        auto* flat = new Vesk::ShadeState;
        flat->SetName((name + ".Shade").c_str());
        flat->shade = Vesk::ShadeFields::SM_FLAT;
        torus->SetRenderState(flat);
        turn->AttachChild(torus.Get());
        scene.world.AttachChild(turn.Get());
        x += 2.2f;
    }
}

}  // namespace show
