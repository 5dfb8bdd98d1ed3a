#pragma once
// Moves a chain of scene nodes so that its effectors come as close as possible to their targets,
// by cyclic coordinate descent: each joint in turn tries a translation along and a rotation about
// each of its allowed axes, and keeps a step only when it lowers the summed squared error. The
// controller owns its joints and goals; accepted steps go into the nodes' local transforms.

#include "engine/controllers/IKJoint.h"
#include "engine/core/Controller.h"

#include <vector>

namespace Vesk {

class IKController : public Controller {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    // Joints visited from the last to the first, or from the first to the last (any other order
    // value as well).
    enum Order : std::int32_t { END_TO_ROOT = 0, ROOT_TO_END = 1 };

    IKController() = default;
    IKController(std::vector<Pointer<IKJoint>> joints, std::vector<Pointer<IKGoal>> goals, std::int32_t iterations,
                 std::int32_t order);

    void Load(Stream& stream, StreamLink& link) override;
    void Link(Stream& stream, StreamLink& link) override;
    bool Register(Stream& stream) override;
    void Save(Stream& stream) const override;
    void VisitOwned(const std::function<void(const Object*)>& visit) const override;
    std::unique_ptr<StringTree> DumpFields(bool expand) override;
    std::int32_t GetMemoryUsed() const override;
    std::int32_t GetDiskUsed() const override;

    // Refreshes every joint's world fields, then runs the iterations; false. Nothing while the
    // controller is not active.
    bool Update(float time) override;

    std::vector<Pointer<IKJoint>>& Joints() { return m_joints; }
    std::vector<Pointer<IKGoal>>& Goals() { return m_goals; }
    std::int32_t GetIterations() const { return m_iterations; }
    void SetIterations(std::int32_t iterations) { m_iterations = iterations; }
    std::int32_t GetOrder() const { return m_order; }
    void SetOrder(std::int32_t order) { m_order = order; }

protected:
    ~IKController() override = default;

private:
    // The world refresh after an accepted step of joint j: joints j to the last, rigidly.
    void RefreshFrom(std::size_t j);

    std::vector<Pointer<IKJoint>> m_joints;  // from the chain's root to its end
    std::vector<Pointer<IKGoal>> m_goals;
    std::int32_t m_iterations = 0;
    std::int32_t m_order = END_TO_ROOT;
};

}  // namespace Vesk
