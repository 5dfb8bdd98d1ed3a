/*
 * Takes single translation and rotation steps for one joint of an inverse-kinematics chain,
 * measured against pairs of target and effector nodes. Both kinds of step work alike: compute the
 * best move for one parent axis in closed form, damp it, clamp it to the joint's range, predict
 * the new squared error, and write the node's local transform if the error falls. They read world
 * positions but write local fields, so the world fields have to be recomputed, parents before
 * children, before the next step.
 */
#include "engine/controllers/IKJoint.h"

#include "engine/core/Formatters.h"
#include "engine/core/Spatial.h"
#include "engine/core/Stream.h"
#include "engine/core/StringTree.h"
#include "foundation/Matrix3.h"
#include "foundation/Quaternion.h"

#include <cmath>
#include <limits>

namespace Vesk {

namespace {

constexpr float EPSILON = 1.1920929e-7f;
const float PI = static_cast<float>(4.0 * std::atan(1.0));

// "( true false false )".
std::string FormatAllow(const char* label, const std::uint8_t (&allow)[3])
{
    std::string text = std::string(label) + " ( ";
    for (std::uint8_t a : allow) text += a ? "true " : "false ";
    return text + ")";
}

Vector3 AsVector(const float (&v)[3]) { return Vector3(v[0], v[1], v[2]); }

// Clamps the step `delta` from `value` into [min, max]; the new value.
float ClampStep(float value, float& delta, float min, float max)
{
    // The clamped step goes back through delta, so the error test measures the same move that gets
    // stored. With value 2, delta 5 and max 4, delta becomes 2 and the result is 4.
    if (value + delta <= min) {
        delta = min - value;
        return min;
    }
    if (value + delta < max) return value + delta;
    delta = max - value;
    return max;
}

Matrix3 RotationAbout(int axis, float angle)
{
    Vector3 u;
    u[axis] = 1.0f;
    return Matrix3::FromAxisAngle(u, angle);
}

}  // namespace

// constinit forces constant initialisation, so the records are ready before any dynamic
// initialiser in another source file runs.
constinit const TypeRecord IKGoal::TYPE("IKGoal", &Object::TYPE);
constinit const TypeRecord IKJoint::TYPE("IKJoint", &Object::TYPE);

// ---------------------------------------------------------------- goal

IKGoal::IKGoal(Spatial* target_, Spatial* effector_, float weight_) : target(target_), effector(effector_), weight(weight_) {}

Vector3 IKGoal::TargetPoint() const { return target ? target->WorldTranslate() : Vector3(); }

Vector3 IKGoal::EffectorPoint() const { return effector ? effector->WorldTranslate() : Vector3(); }

void IKGoal::Load(Stream& stream, StreamLink& link)
{
    Object::Load(stream, link);
    stream.Read(weight);
    stream.ReadLink(link);
    stream.ReadLink(link);
}

void IKGoal::Link(Stream& stream, StreamLink& link)
{
    Object::Link(stream, link);
    // The target is resolved before the effector because Load and Save handle the two links in
    // that order; changing one place alone would exchange the nodes.
    target = stream.Resolve<Spatial>(link);
    effector = stream.Resolve<Spatial>(link);
}

bool IKGoal::Register(Stream& stream)
{
    if (!Object::Register(stream)) return false;
    stream.RegisterRef(target.Get());
    stream.RegisterRef(effector.Get());
    return true;
}

void IKGoal::Save(Stream& stream) const
{
    Object::Save(stream);
    stream.Write(weight);
    stream.WriteLink(target.Get());
    stream.WriteLink(effector.Get());
}

std::unique_ptr<StringTree> IKGoal::DumpFields(bool expand)
{
    if (!expand) return StringTree::Collapsed<IKGoal>(*this);
    auto tree = std::make_unique<StringTree>(2, 1, 1, 1);
    tree->SetString(0, FormatObjectLabel(TYPE, GetName()));
    tree->SetString(1, FormatFloat("weight =", weight));
    tree->SetChild(0, StringTree::Collapsed<Object>(*this));
    return tree;
}

// ---------------------------------------------------------------- joint

IKJoint::IKJoint(Spatial* node_) : node(node_)
{
    // Until a range is set, translation may reach any finite float and each angle a full turn.
    for (int i = 0; i < 3; ++i) {
        minTranslation[i] = std::numeric_limits<float>::lowest();
        maxTranslation[i] = std::numeric_limits<float>::max();
        minRotation[i] = -PI;
        maxRotation[i] = PI;
    }
}

void IKJoint::SetTranslationRange(int axis, float min, float max)
{
    if (axis < 0 || axis > 2) return;
    minTranslation[axis] = min;
    maxTranslation[axis] = max;
}

void IKJoint::SetRotationRange(int axis, float min, float max)
{
    if (axis < 0 || axis > 2) return;
    minRotation[axis] = min;
    maxRotation[axis] = max;
}

void IKJoint::Load(Stream& stream, StreamLink& link)
{
    Object::Load(stream, link);
    auto loadAllow = [&](std::uint8_t (&allow)[3]) {
        for (std::uint8_t& a : allow) {
            stream.Read(a);
            a = a ? 1 : 0;
        }
    };
    loadAllow(allowTranslation);
    stream.Read(minTranslation);
    stream.Read(maxTranslation);
    stream.Read(dampTranslation);
    loadAllow(allowRotation);
    stream.Read(minRotation);
    stream.Read(maxRotation);
    stream.Read(dampRotation);
    stream.ReadLink(link);
}

void IKJoint::Link(Stream& stream, StreamLink& link)
{
    Object::Link(stream, link);
    node = stream.Resolve<Spatial>(link);
}

bool IKJoint::Register(Stream& stream)
{
    if (!Object::Register(stream)) return false;
    stream.RegisterRef(node.Get());
    return true;
}

void IKJoint::Save(Stream& stream) const
{
    Object::Save(stream);
    stream.Write(allowTranslation);
    stream.Write(minTranslation);
    stream.Write(maxTranslation);
    stream.Write(dampTranslation);
    stream.Write(allowRotation);
    stream.Write(minRotation);
    stream.Write(maxRotation);
    stream.Write(dampRotation);
    stream.WriteLink(node.Get());
}

std::unique_ptr<StringTree> IKJoint::DumpFields(bool expand)
{
    if (!expand) return StringTree::Collapsed<IKJoint>(*this);
    auto tree = std::make_unique<StringTree>(9, 1, 1, 1);
    tree->SetString(0, FormatObjectLabel(TYPE, GetName()));
    tree->SetString(1, FormatAllow("allow trn =", allowTranslation));
    tree->SetString(2, FormatVector3("min trn =", AsVector(minTranslation)));
    tree->SetString(3, FormatVector3("max trn =", AsVector(maxTranslation)));
    tree->SetString(4, FormatVector3("damp trn =", AsVector(dampTranslation)));
    tree->SetString(5, FormatAllow("allow rot =", allowRotation));
    tree->SetString(6, FormatVector3("min rot =", AsVector(minRotation)));
    tree->SetString(7, FormatVector3("max rot =", AsVector(maxRotation)));
    tree->SetString(8, FormatVector3("damp rot =", AsVector(dampRotation)));
    tree->SetChild(0, StringTree::Collapsed<Object>(*this));
    return tree;
}

Vector3 IKJoint::JointAxis(int axis) const
{
    const Spatial* parent = node ? node->GetParent() : nullptr;
    if (!parent) {
        Vector3 u;
        u[axis] = 1.0f;
        return u;
    }
    const Matrix3& r = parent->WorldRotate();
    return Vector3(r(0, axis), r(1, axis), r(2, axis));
}

void IKJoint::ComputeWorld() { ComputeWorld(true); }

void IKJoint::ComputeWorldRigid() { ComputeWorld(false); }

// Needs the parent's world fields to be current, so a chain is refreshed from its root outwards.
// The rigid form is enough after an accepted step, since steps change the local translation or
// rotation but not the scale.
void IKJoint::ComputeWorld(bool withScale)
{
    Spatial* n = node.Get();
    if (!n) return;
    const Vector3& scale = n->LocalScale();
    // World scale is a single number, so the largest local factor stands for all three: a local
    // scale of (1, 2, 1) under a parent scale of 3 gives 6.
    const float s = std::max(scale.x, std::max(scale.y, scale.z));
    const Matrix3 local = n->LocalRotate().ToRotationMatrix();
    if (const Spatial* parent = n->GetParent()) {
        if (withScale) n->WorldScale() = s * parent->WorldScale();
        n->WorldRotate() = parent->WorldRotate() * local;
        n->WorldTranslate() = parent->WorldTranslate() + parent->WorldScale() * (parent->WorldRotate() * n->LocalTranslate());
    } else {
        if (withScale) n->WorldScale() = s;
        n->WorldRotate() = local;
        n->WorldTranslate() = n->LocalTranslate();
    }
}

// The step t that minimises the weighted squared distances is the weighted mean of the goals'
// offsets projected on u. Weights 1 and 3 with offsets 4 and 0 give t = 4 / 4 = 1. The allow flags
// are not read here, so honouring them is up to the caller.
bool IKJoint::StepTranslation(int axis, const std::vector<Pointer<IKGoal>>& goals, float& error)
{
    Spatial* n = node.Get();
    if (!n || axis < 0 || axis > 2) return false;
    const Vector3 u = JointAxis(axis);
    float numerator = 0.0f, denominator = 0.0f;
    for (const Pointer<IKGoal>& goal : goals) {
        if (!goal) continue;
        numerator += goal->weight * u.Dot(goal->TargetPoint() - goal->EffectorPoint());
        denominator += goal->weight;
    }
    // Catches an empty goal list and weights that sum to zero, before the division.
    if (std::fabs(denominator) <= EPSILON) return false;

    float t = numerator / denominator;
    if (dampTranslation[axis] < 1.0f) t *= dampTranslation[axis];
    const float value = ClampStep(n->LocalTranslate()[axis], t, minTranslation[axis], maxTranslation[axis]);

    // Predicts the error as if every effector shifted rigidly with this node, before anything is
    // written. The sum is unweighted, so weights shape the step but not this test: weights 3 and 1
    // with offsets 4 and -4 give t = 2 and an error of 40 against 32, which is rejected.
    float newError = 0.0f;
    for (const Pointer<IKGoal>& goal : goals)
        if (goal) newError += goal->TargetPoint().SquaredDistance(goal->EffectorPoint() + t * u);
    if (newError >= error) return false;
    error = newError;
    n->LocalTranslate()[axis] = value;
    return true;
}

// Maximises the weighted sum of b dot (R a), where a and b run from the joint to the effector and
// the target. By Rodrigues' formula the part that depends on the angle is numerator * sin +
// denominator * cos, so atan2 gives the best angle directly. For u = Z, a = (1, 0, 0) and b = (0,
// 1, 0), the numerator is 1, the denominator 0 and theta a quarter turn.
bool IKJoint::StepRotation(int axis, const std::vector<Pointer<IKGoal>>& goals, float& error)
{
    Spatial* n = node.Get();
    if (!n || axis < 0 || axis > 2) return false;
    const Vector3 u = JointAxis(axis);
    const Vector3 p = n->WorldTranslate();
    float numerator = 0.0f, denominator = 0.0f;
    for (const Pointer<IKGoal>& goal : goals) {
        if (!goal) continue;
        const Vector3 a = goal->EffectorPoint() - p;
        const Vector3 b = goal->TargetPoint() - p;
        const Vector3 ua = u.Cross(a);
        numerator += goal->weight * b.Dot(ua);
        denominator -= goal->weight * b.Dot(u.Cross(ua));
    }
    // With every effector on the axis, for example, no angle is better than another.
    if (numerator * numerator + denominator * denominator <= EPSILON) return false;

    float theta = std::atan2(numerator, denominator);
    if (dampRotation[axis] < 1.0f) theta *= dampRotation[axis];

    // The local rotation as Rz(az) Ry(ay) Rx(ax); the step edits the axis's angle, which is the
    // rotation about U only for Z (see docs/inverse-kinematics.md).
    const Matrix3 m = n->LocalRotate().ToRotationMatrix();
    float angles[3];
    // m(2, 0) is -sin(ay). The test keeps asin inside its domain, which rounding could overstep,
    // and leaves out the poles, where the two atan2 calls would have no usable arguments.
    if (m(2, 0) > -1.0f && m(2, 0) < 1.0f) {
        angles[2] = std::atan2(m(1, 0), m(0, 0));
        angles[1] = std::asin(-m(2, 0));
        angles[0] = std::atan2(m(2, 1), m(2, 2));
    } else if (m(2, 0) <= -1.0f) {
        // At this pole only the difference az - ax is determined, so ax is set to 0 and az carries
        // all of it. The opposite pole does the same with the sum az + ax.
        angles[2] = -std::atan2(m(0, 1), m(0, 2));
        angles[1] = 0.5f * PI;
        angles[0] = 0.0f;
    } else {
        angles[2] = std::atan2(-m(0, 1), -m(0, 2));
        angles[1] = -0.5f * PI;
        angles[0] = 0.0f;
    }
    // theta comes back clamped for the prediction below: angle 1.0, theta 0.5 and a maximum of 1.2
    // leave a theta of 0.2.
    angles[axis] = ClampStep(angles[axis], theta, minRotation[axis], maxRotation[axis]);

    const Matrix3 r = Matrix3::FromAxisAngle(u, theta);
    float newError = 0.0f;
    for (const Pointer<IKGoal>& goal : goals)
        if (goal) newError += goal->TargetPoint().SquaredDistance(p + r * (goal->EffectorPoint() - p));
    if (newError >= error) return false;
    error = newError;
    // The factors must follow the order the angles were extracted for, or even unchanged angles
    // would give another rotation.
    n->LocalRotate() = Quaternion::FromRotationMatrix(RotationAbout(2, angles[2]) * RotationAbout(1, angles[1]) *
                                                      RotationAbout(0, angles[0]));
    return true;
}

}  // namespace Vesk
