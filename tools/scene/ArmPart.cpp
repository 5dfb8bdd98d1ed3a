// A two-segment arm that reaches for a spinning marker: the marker travels a loop on an IVector3
// Duda controller and turns on an Euler one; an IK controller on the shoulder turns the shoulder
// and the elbow about z each frame so that the hand, a joint that never moves itself, meets it.
#include "binding/AxisDudaControllers.h"
#include "engine/controllers/IKController.h"
#include "tools/scene/Box.h"
#include "tools/scene/Material.h"
#include "tools/scene/ScenePart.h"

#include <cmath>
#include <memory>

namespace show {

namespace {

constexpr float kSegment = 1.6f;

Vesk::FloatRawKey At(float seconds, float value)
{
    Vesk::FloatRawKey key;
    key.time = seconds;
    key.value = value;
    return key;
}

std::unique_ptr<Vesk::AxisDudaController::RawKeys> Keys(std::initializer_list<Vesk::FloatRawKey> keys)
{
    return std::make_unique<Vesk::AxisDudaController::RawKeys>(keys);
}

template <class C>
C* AxisController(Vesk::Spatial& on, std::int32_t paramId, const char* name)
{
    auto* controller = new C;
    controller->SetName(name);
    controller->SetFlag(1);
    controller->SetExposed(1);
    controller->SetParamId(paramId);
    controller->SetKeyType(Vesk::DudaController::KEY_SMOOTH);
    controller->SetOrt(Vesk::DudaController::ORT_AFTER, 2);
    for (int axis = 0; axis < Vesk::AxisDudaController::AXES; ++axis) controller->SetAxisType(axis, Vesk::DudaController::KEY_SMOOTH);
    on.AttachController(controller);
    return controller;
}

// A segment's box, laid along the joint node's x axis.
Vesk::Node* Joint(Vesk::Node& parent, const char* name, const Vesk::Vector3& at, float length, const Vesk::ColorRGB& colour)
{
    auto* node = new Vesk::Node;
    node->SetName(name);
    node->LocalTranslate() = at;
    parent.AttachChild(node);
    if (length > 0.0f) {
        Vesk::Pointer<Vesk::TriMesh> box = MakeBox(name, 1.0f);
        box->LocalTranslate() = {0.5f * length, 0.0f, 0.0f};
        box->LocalScale() = {length, 0.32f, 0.32f};
        Material(*box, name, colour);
        node->AttachChild(box.Get());
    }
    return node;
}

}  // namespace

void BuildArm(SceneBuild& scene)
{
    // The marker first, so that its place is current when the arm's update reaches for it.
    Vesk::Pointer<Vesk::Node> marker = new Vesk::Node;
    marker->SetName("Marker");
    marker->LocalTranslate() = {4.2f, 0.2f, 0.0f};
    Vesk::Pointer<Vesk::TriMesh> gem = MakeBox("Marker gem", 0.45f);
    Material(*gem, "Marker gem.Material", {0.95f, 0.8f, 0.2f});
    marker->AttachChild(gem.Get());
    auto* path = AxisController<Vesk::IVector3DudaController>(*marker, Vesk::Spatial::PARAM_LOCAL_TRANSLATE, "Marker path");
    path->SetRawKeys(0, Keys({At(0, 4.2f), At(2, 3.0f), At(4, 1.4f), At(6, 3.6f), At(8, 4.2f)}));
    path->SetRawKeys(1, Keys({At(0, 0.2f), At(2, 1.0f), At(4, -0.2f), At(6, -1.2f), At(8, 0.2f)}));
    auto* spin = AxisController<Vesk::EulerDudaController>(*gem, Vesk::Spatial::PARAM_LOCAL_ROTATE, "Marker spin");
    const float turn = 2.0f * static_cast<float>(4.0 * std::atan(1.0));
    spin->SetRawKeys(0, Keys({At(0, 0), At(8, 2 * turn)}));
    spin->SetRawKeys(1, Keys({At(0, 0), At(8, 3 * turn)}));
    spin->SetAxisType(0, Vesk::DudaController::KEY_LINEAR);
    spin->SetAxisType(1, Vesk::DudaController::KEY_LINEAR);
    *spin->GetOrdering() = 4;  // z, x, y
    scene.world.AttachChild(marker.Get());

    Vesk::Pointer<Vesk::Node> base = new Vesk::Node;
    base->SetName("Arm base");
    base->LocalTranslate() = {2.2f, -1.8f, 0.0f};
    Vesk::Pointer<Vesk::TriMesh> plinth = MakeBox("Arm plinth", 0.7f);
    Material(*plinth, "Arm plinth.Material", {0.5f, 0.55f, 0.6f});
    base->AttachChild(plinth.Get());
    Vesk::Node* shoulder = Joint(*base, "Shoulder", {0, 0, 0}, kSegment, {0.3f, 0.6f, 0.9f});
    Vesk::Node* elbow = Joint(*shoulder, "Elbow", {kSegment, 0, 0}, kSegment, {0.35f, 0.8f, 0.55f});
    Vesk::Node* hand = Joint(*elbow, "Hand", {kSegment, 0, 0}, 0.0f, {});
    shoulder->LocalRotate() = Vesk::Quaternion::FromAxisAngle({0, 0, 1}, 0.8f);
    elbow->LocalRotate() = Vesk::Quaternion::FromAxisAngle({0, 0, 1}, -0.6f);

    std::vector<Vesk::Pointer<Vesk::IKJoint>> joints = {new Vesk::IKJoint(shoulder), new Vesk::IKJoint(elbow),
                                                        new Vesk::IKJoint(hand)};
    joints[0]->allowRotation[2] = 1;
    joints[1]->allowRotation[2] = 1;
    joints[1]->SetRotationRange(2, -2.8f, 2.8f);  // the elbow does not fold onto itself
    auto* ik = new Vesk::IKController(std::move(joints), {new Vesk::IKGoal(marker.Get(), hand, 1.0f)}, 12,
                                      Vesk::IKController::END_TO_ROOT);
    ik->SetName("Arm reach");
    shoulder->AttachController(ik);
    scene.world.AttachChild(base.Get());
}

}  // namespace show
