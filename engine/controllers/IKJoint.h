#pragma once
// The pieces an inverse-kinematics chain is made of. A goal pairs a target node with an effector
// node; a joint says along and about which axes of its parent's frame its node may move, within
// which limits and with which damping, and takes the solver's translation and rotation steps.
// Both refer to scene nodes without holding them: the nodes live in the scene beside the chain.

#include "engine/core/Object.h"
#include "engine/core/WeakPointer.h"
#include "foundation/Vector3.h"

#include <vector>

namespace Vesk {

class Spatial;

class IKGoal : public Object {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    IKGoal() = default;
    IKGoal(Spatial* target, Spatial* effector, float weight);

    void Load(Stream& stream, StreamLink& link) override;
    void Link(Stream& stream, StreamLink& link) override;
    bool Register(Stream& stream) override;
    void Save(Stream& stream) const override;
    std::unique_ptr<StringTree> DumpFields(bool expand) override;
    std::int32_t GetMemoryUsed() const override { return MemoryAs<IKGoal>(); }
    std::int32_t GetDiskUsed() const override { return Object::GetDiskUsed() + 12; }

    // World translations; the origin for a node that is not set.
    Vector3 TargetPoint() const;
    Vector3 EffectorPoint() const;
    float SquaredError() const { return TargetPoint().SquaredDistance(EffectorPoint()); }

    WeakPointer<Spatial> target;
    WeakPointer<Spatial> effector;
    float weight = 1.0f;

protected:
    ~IKGoal() override = default;
};

class IKJoint : public Object {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    explicit IKJoint(Spatial* node = nullptr);

    void Load(Stream& stream, StreamLink& link) override;
    void Link(Stream& stream, StreamLink& link) override;
    bool Register(Stream& stream) override;
    void Save(Stream& stream) const override;
    std::unique_ptr<StringTree> DumpFields(bool expand) override;
    std::int32_t GetMemoryUsed() const override { return MemoryAs<IKJoint>(); }
    std::int32_t GetDiskUsed() const override { return Object::GetDiskUsed() + 82; }

    void SetTranslationRange(int axis, float min, float max);
    void SetRotationRange(int axis, float min, float max);

    // Column i of the parent's world rotation; the world axis i without a parent.
    Vector3 JointAxis(int axis) const;
    // The node's world scale, rotation and translation from its local transform and its
    // parent's world fields; the rigid form leaves the world scale as it is.
    void ComputeWorld();
    void ComputeWorldRigid();
    // One step along or about the axis that lowers the summed squared error `error` of the goals:
    // false (and nothing changed) when no step lowers it, else true with `error` updated.
    bool StepTranslation(int axis, const std::vector<Pointer<IKGoal>>& goals, float& error);
    bool StepRotation(int axis, const std::vector<Pointer<IKGoal>>& goals, float& error);

    WeakPointer<Spatial> node;
    std::uint8_t allowTranslation[3] = {0, 0, 0};
    float minTranslation[3];
    float maxTranslation[3];
    float dampTranslation[3] = {1.0f, 1.0f, 1.0f};
    std::uint8_t allowRotation[3] = {0, 0, 0};
    float minRotation[3];
    float maxRotation[3];
    float dampRotation[3] = {1.0f, 1.0f, 1.0f};

protected:
    ~IKJoint() override = default;

private:
    void ComputeWorld(bool withScale);
};

}  // namespace Vesk
