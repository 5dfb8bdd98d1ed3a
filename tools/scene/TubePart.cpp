// A skinned tube below the boxes: a pipe lying along x, bent up and down by three bones, the
// first fixed at its left end and the other two turning about the view axis.
#include "binding/QuaternionDudaController.h"
#include "engine/controllers/SkinController.h"
#include "engine/effects/EffectModel.h"
#include "engine/geometry/TriMesh.h"
#include "tools/scene/Keys.h"
#include "tools/scene/Material.h"
#include "tools/scene/ScenePart.h"

#include <algorithm>
#include <cmath>

namespace show {

namespace {

constexpr int kRings = 33;     // along x, from one end to the other
constexpr int kSegments = 16;  // around
constexpr float kLength = 10.0f;
constexpr float kRadius = 0.45f;
const Vesk::Vector3 kLeftEnd(-5.0f, -4.0f, -4.0f);
// The bones' places along the tube, at rest.
constexpr float kBoneAt[3] = {0.0f, 4.0f, 7.5f};

// The bone weights of a point at `along` from the left end: each pair of neighbouring bones
// shares the stretch between them linearly; past the last bone it alone holds the tube.
void Weights(float along, float (&weights)[3])
{
    std::fill(std::begin(weights), std::end(weights), 0.0f);
    if (along >= kBoneAt[2]) {
        weights[2] = 1.0f;
        return;
    }
    const int b = along < kBoneAt[1] ? 0 : 1;
    const float t = (along - kBoneAt[b]) / (kBoneAt[b + 1] - kBoneAt[b]);
    weights[b] = 1.0f - t;
    weights[b + 1] = t;
}

// The bend of the two turning bones: up, down, up, ... every second and a half, easing in and
// out of each bend.
void Bend(Vesk::Spatial& bone, const char* name)
{
    const Vesk::Vector3 axis(0, 0, 1);
    std::vector<Vesk::QuatRawKey> keys;
    for (int k = 0; k <= 6; ++k) keys.push_back(TurnAt(1.5f * k, axis, k == 0 ? 0.0f : (k % 2 ? 14.0f : -14.0f)));
    keys.push_back(TurnAt(10.0f, axis, 0.0f));
    Keyed<Vesk::QuaternionDudaController>(bone, Vesk::Spatial::PARAM_LOCAL_ROTATE, name, std::move(keys),
                                          Vesk::DudaController::KEY_SMOOTH);
}

}  // namespace

void BuildTube(SceneBuild& scene)
{
    // The bones, each a child of the one before; the chain comes before the tube in the world node,
    // so the bones have their world frames for the frame when the skin reads them.
    const char* names[3] = {"Tube root", "Tube middle", "Tube tip"};
    Vesk::Spatial* bones[3];
    Vesk::Node* parent = &scene.world;
    for (int b = 0; b < 3; ++b) {
        auto* bone = new Vesk::Node(1, 1);
        bone->SetName(names[b]);
        bone->LocalTranslate() = b == 0 ? kLeftEnd : Vesk::Vector3(kBoneAt[b] - kBoneAt[b - 1], 0, 0);
        if (b > 0) Bend(*bone, b == 1 ? "Tube middle bend" : "Tube tip bend");
        parent->AttachChild(bone);
        bones[b] = parent = bone;
    }

    // Rings of the pipe, outward-facing triangles between neighbouring rings; the seam shares its
    // vertices, so the normals run smoothly round it.
    constexpr int vertexCount = kRings * kSegments;
    constexpr int triangleCount = 2 * (kRings - 1) * kSegments;
    auto* vertices = new Vesk::SmartVector3fDataContainer(vertexCount);
    auto* indices = new Vesk::SmartIntDataContainer(3 * triangleCount);
    auto* skin = new Vesk::SkinController;
    skin->SetName("Tube skin");
    for (Vesk::Spatial* bone : bones) skin->Bones().push_back({bone, {}});
    for (int ring = 0; ring < kRings; ++ring) {
        const float along = kLength * ring / (kRings - 1);
        float weights[3];
        Weights(along, weights);
        for (int s = 0; s < kSegments; ++s) {
            const float angle = 2.0f * 3.14159265f * s / kSegments;
            const Vesk::Vector3 local(along, kRadius * std::cos(angle), kRadius * std::sin(angle));
            const int v = ring * kSegments + s;
            (*vertices)[v] = kLeftEnd + local;
            for (int b = 0; b < 3; ++b)
                if (weights[b] > 0.0f)
                    skin->Bones()[b].influences.push_back({v, weights[b], local - Vesk::Vector3(kBoneAt[b], 0, 0)});
        }
    }
    std::int32_t* triangle = indices->GetData();
    for (int ring = 0; ring + 1 < kRings; ++ring)
        for (int s = 0; s < kSegments; ++s) {
            const int a = ring * kSegments + s, b = ring * kSegments + (s + 1) % kSegments;
            const int c = a + kSegments, d = b + kSegments;
            for (int corner : {a, b, c, c, b, d}) *triangle++ = corner;
        }

    Vesk::Pointer<Vesk::TriMesh> tube = new Vesk::TriMesh(vertexCount, vertices, new Vesk::SmartVector3fDataContainer(vertexCount),
                                                          nullptr, nullptr, triangleCount, indices);
    tube->SetName("Tube");
    tube->UpdateModelNormals();
    tube->UpdateModelBound();
    tube->AttachController(skin);
    tube->AttachEffectState(new Vesk::EffectModel);
    Material(*tube, "Tube.Material", {0.35f, 0.55f, 0.95f});
    scene.world.AttachChild(tube.Get());
}

}  // namespace show
