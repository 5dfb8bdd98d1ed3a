/*
 * Solves a joint chain towards its goals by working on one joint axis at a time. Update brings the
 * joints' world data up to date, sums the goals' squared errors, then passes over the joints
 * several times and recomputes the rest of the chain after each step that reports a change. The
 * joint list has to run from root to end, because RefreshFrom treats the later entries as the ones
 * that depend on a joint. The remaining methods stream, measure and dump the lists, and Load, Link
 * and Save must keep the same order: base, joints, goals.
 */
#include "engine/controllers/IKController.h"

#include "engine/core/Formatters.h"
#include "engine/core/Stream.h"
#include "engine/core/StringTree.h"

namespace Vesk {

constinit const TypeRecord IKController::TYPE("IKController", &Controller::TYPE);

IKController::IKController(std::vector<Pointer<IKJoint>> joints, std::vector<Pointer<IKGoal>> goals,
                           std::int32_t iterations, std::int32_t order)
    : m_joints(std::move(joints)), m_goals(std::move(goals)), m_iterations(iterations), m_order(order)
{
}

bool IKController::Update(float)
{
    if (!GetActive()) return false;
    // The errors below are measured against world positions, so these must be current first.
    for (const Pointer<IKJoint>& joint : m_joints)
        if (joint) joint->ComputeWorld();
    // One running value is handed to every step, so each step starts from the error the previous
    // ones left.
    float error = 0.0f;
    for (const Pointer<IKGoal>& goal : m_goals)
        if (goal) error += goal->SquaredError();

    const std::size_t n = m_joints.size();
    // With an iteration count of 0 or less no joint is moved, though the world data has still been
    // refreshed.
    for (std::int32_t pass = 0; pass < m_iterations; ++pass) {
        for (std::size_t visit = 0; visit < n; ++visit) {
            // Any order value other than END_TO_ROOT runs from the root. With 4 joints END_TO_ROOT
            // visits 3, 2, 1, 0.
            const std::size_t j = m_order == END_TO_ROOT ? n - 1 - visit : visit;
            IKJoint* joint = m_joints[j].Get();
            if (!joint) continue;
            // The refresh must come before the next axis is tried, or that step would measure a
            // chain that no longer matches the joint. It is skipped when the step reports nothing
            // changed.
            for (int axis = 0; axis < 3; ++axis)
                if (joint->allowTranslation[axis] && joint->StepTranslation(axis, m_goals, error)) RefreshFrom(j);
            for (int axis = 0; axis < 3; ++axis)
                if (joint->allowRotation[axis] && joint->StepRotation(axis, m_goals, error)) RefreshFrom(j);
        }
    }
    return false;
}

// Only joints are refreshed: an effector that is no joint's node keeps its world translation
// until the next regular update (see docs/inverse-kinematics.md).
void IKController::RefreshFrom(std::size_t j)
{
    // Entries before j are left alone. With 5 joints a change at j = 2 recomputes 2, 3 and 4.
    for (std::size_t k = j; k < m_joints.size(); ++k)
        if (m_joints[k]) m_joints[k]->ComputeWorldRigid();
}

// ---------------------------------------------------------------- scene stream

void IKController::Load(Stream& stream, StreamLink& link)
{
    Controller::Load(stream, link);
    std::int32_t joints = 0, goals = 0;
    stream.Read(joints);
    stream.Read(goals);
    stream.Read(m_iterations);
    stream.Read(m_order);
    // A count below 1 holds nothing; ids beyond the bytes left fail the load.
    const std::size_t nj = static_cast<std::size_t>(std::max(joints, 0));
    const std::size_t ng = static_cast<std::size_t>(std::max(goals, 0));
    // Each id takes 4 bytes, so 3 joints and 2 goals need 20. Checking before the lists are sized
    // keeps a bad count from causing a huge allocation.
    if (nj + ng > stream.BytesLeft() / 4) {
        stream.Fail();
        return;
    }
    // Filled with nulls for now; their sizes tell Link how many ids belong to each list.
    m_joints.assign(nj, nullptr);
    m_goals.assign(ng, nullptr);
    for (std::size_t i = 0; i < nj + ng; ++i) stream.ReadLink(link);
}

void IKController::Link(Stream& stream, StreamLink& link)
{
    Controller::Link(stream, link);
    // Same order as the ids were read in Load, or joints and goals would receive each other's ids.
    for (Pointer<IKJoint>& joint : m_joints) stream.LinkOwned(link, joint, *this);
    for (Pointer<IKGoal>& goal : m_goals) stream.LinkOwned(link, goal, *this);
}

bool IKController::Register(Stream& stream)
{
    // When the base returns false, the joints and goals are not passed on either.
    if (!Controller::Register(stream)) return false;
    for (const Pointer<IKJoint>& joint : m_joints) stream.RegisterRef(joint);
    for (const Pointer<IKGoal>& goal : m_goals) stream.RegisterRef(goal);
    return true;
}

void IKController::Save(Stream& stream) const
{
    Controller::Save(stream);
    // The counts include null entries, and a link is written for those too, so counts and ids
    // always agree.
    stream.Write(static_cast<std::int32_t>(m_joints.size()));
    stream.Write(static_cast<std::int32_t>(m_goals.size()));
    stream.Write(m_iterations);
    stream.Write(m_order);
    for (const Pointer<IKJoint>& joint : m_joints) stream.WriteLink(joint);
    for (const Pointer<IKGoal>& goal : m_goals) stream.WriteLink(goal);
}

std::int32_t IKController::GetDiskUsed() const
{
    // 16 bytes for the two counts, the iterations and the order, then 4 per id: 3 joints and 2
    // goals add 36 to the base size.
    return Controller::GetDiskUsed() + 16 + 4 * static_cast<std::int32_t>(m_joints.size() + m_goals.size());
}

std::int32_t IKController::GetMemoryUsed() const { return MemoryAs<IKController>(4 * (m_joints.size() + m_goals.size())); }

void IKController::VisitOwned(const std::function<void(const Object*)>& visit) const
{
    Controller::VisitOwned(visit);
    for (const Pointer<IKJoint>& joint : m_joints)
        if (joint) visit(joint.Get());
    for (const Pointer<IKGoal>& goal : m_goals)
        if (goal) visit(goal.Get());
}

namespace {
template <class T>
std::unique_ptr<StringTree> ListDump(const char* title, const std::vector<Pointer<T>>& items)
{
    auto list = std::make_unique<StringTree>(1, 1, static_cast<int>(items.size()), 1);
    list->SetString(0, title);
    int child = 0;
    // Null items are skipped without using up a child slot, so the dumped ones stay together at
    // the front.
    for (const Pointer<T>& item : items)
        if (item) list->SetChild(child++, item->DumpFields(false));
    return list;
}
}  // namespace

std::unique_ptr<StringTree> IKController::DumpFields(bool expand)
{
    // ListDump asks its items for this short form, which keeps an expanded dump from descending
    // into every joint and goal.
    if (!expand) return StringTree::Collapsed<IKController>(*this);
    auto tree = std::make_unique<StringTree>(4, 1, 3, 1);
    tree->SetString(0, FormatObjectLabel(TYPE, GetName()));
    tree->SetString(1, FormatInt("joint quantity =", static_cast<std::int32_t>(m_joints.size())));
    tree->SetString(2, FormatInt("goal quantity =", static_cast<std::int32_t>(m_goals.size())));
    tree->SetString(3, FormatInt("iterations =", m_iterations));
    // An order value that is neither of the two named ones adds no line.
    if (m_order == END_TO_ROOT) tree->SetString(4, "order = END_TO_ROOT");
    else if (m_order == ROOT_TO_END) tree->SetString(4, "order = ROOT_TO_END");
    tree->SetChild(0, StringTree::Collapsed<Controller>(*this));
    tree->SetChild(1, ListDump("joints", m_joints));
    tree->SetChild(2, ListDump("goals", m_goals));
    return tree;
}

}  // namespace Vesk
