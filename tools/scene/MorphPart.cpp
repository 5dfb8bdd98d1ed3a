// The morph scene's blob: a sphere that swells into a four-pointed star facing the camera and back,
// holding each shape for a second, through a morph Duda controller blending two targets by weight.
#include "binding/MorphDudaController.h"
#include "engine/effects/EffectModel.h"
#include "engine/geometry/TriMesh.h"
#include "tools/scene/Material.h"
#include "tools/scene/ScenePart.h"

#include <cmath>
#include <memory>

namespace show {

namespace {

constexpr int kRings = 18;     // from pole to pole
constexpr int kSegments = 28;  // around
constexpr float kRadius = 1.4f;
const float kPi = static_cast<float>(4.0 * std::atan(1.0));

// The unit sphere's point of grid vertex (ring, segment); the seam's vertices are doubled.
Vesk::Vector3 SpherePoint(int ring, int segment)
{
    const float theta = kPi * ring / kRings, phi = 2.0f * kPi * segment / kSegments;
    return {std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
}

// The star stretches the sphere along the image's axes, most where it faces the camera's sides.
Vesk::Vector3 StarPoint(const Vesk::Vector3& p)
{
    const float alpha = std::atan2(p.y, p.x);
    const float pull = std::pow(std::fabs(std::cos(2.0f * alpha)), 4.0f) * (1.0f - p.z * p.z);
    return p * (kRadius * (1.0f + 0.9f * pull));
}

Vesk::MorphRawKey Weights(float seconds, float sphere)
{
    Vesk::MorphRawKey key;
    key.time = seconds;
    key.values = {sphere, 1.0f - sphere};
    return key;
}

}  // namespace

void BuildMorph(SceneBuild& scene)
{
    const int columns = kSegments + 1;
    const int count = (kRings + 1) * columns;
    auto* sphere = new Vesk::SmartVector3fDataContainer(count);
    auto* star = new Vesk::SmartVector3fDataContainer(count);
    auto* vertices = new Vesk::SmartVector3fDataContainer(count);
    for (int ring = 0; ring <= kRings; ++ring) {
        for (int segment = 0; segment <= kSegments; ++segment) {
            const int i = ring * columns + segment;
            const Vesk::Vector3 p = SpherePoint(ring, segment);
            (*sphere)[i] = (*vertices)[i] = p * kRadius;
            (*star)[i] = StarPoint(p);
        }
    }
    // Two triangles per grid cell, counterclockwise seen from outside.
    const int triangles = 2 * kRings * kSegments;
    auto* indices = new Vesk::SmartIntDataContainer(3 * triangles);
    int n = 0;
    for (int ring = 0; ring < kRings; ++ring) {
        for (int segment = 0; segment < kSegments; ++segment) {
            const int a = ring * columns + segment, b = a + 1, c = a + columns, d = c + 1;
            for (int v : {a, b, c, b, d, c}) (*indices)[n++] = v;
        }
    }
    Vesk::Pointer<Vesk::TriMesh> blob = new Vesk::TriMesh(count, vertices, new Vesk::SmartVector3fDataContainer(count), nullptr,
                                                          nullptr, triangles, indices);
    blob->SetName("Blob");
    blob->LocalTranslate() = {-3.2f, 0.3f, 0.0f};
    blob->UpdateModelNormals();
    blob->UpdateModelBound();
    blob->AttachEffectState(new Vesk::EffectModel);
    Material(*blob, "Blob.Material", {0.75f, 0.35f, 0.85f});

    auto* morph = new Vesk::MorphDudaController;
    morph->SetName("Blob morph");
    morph->SetFlag(1);
    morph->SetKeyType(Vesk::DudaController::KEY_SMOOTH);  // weights per target
    morph->SetRawKeys(std::make_unique<Vesk::MorphDudaController::RawKeys>(Vesk::MorphDudaController::RawKeys{
        Weights(0.0f, 1), Weights(1.0f, 1), Weights(2.0f, 0), Weights(3.2f, 0), Weights(4.2f, 1), Weights(5.4f, 1),
        Weights(6.4f, 0), Weights(8.0f, 0)}));
    morph->GetTargets() = {sphere, star};
    morph->RecomputeTimeRange();
    blob->AttachController(morph);
    scene.world.AttachChild(blob.Get());
}

}  // namespace show
