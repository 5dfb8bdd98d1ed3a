#include "engine/core/Node.h"

#include "engine/core/Formatters.h"
#include "engine/core/Stream.h"
#include "engine/core/StringTree.h"

#include <algorithm>

namespace Vesk {

constinit const TypeRecord Node::TYPE("Node", &Spatial::TYPE);

Node::Node(std::int32_t quantity, std::int32_t growBy)
    : m_children(static_cast<std::size_t>(std::max(quantity, 0))), m_growBy(growBy)
{
}

Node::~Node()
{
    for (std::int32_t i = 0; i < GetQuantity(); ++i) DetachChildAt(i);
}

// To index + the grow step slots, at least index + 1. The step may come from a stream, so the
// slots one growth adds are bounded.
void Node::Grow(std::int32_t index)
{
    constexpr std::int32_t maxStep = 1 << 16;
    const std::int64_t step = std::clamp(m_growBy, 1, maxStep);
    const std::int64_t wanted = std::int64_t{index} + step;
    m_children.resize(static_cast<std::size_t>(wanted));
}

bool Node::IsSelfOrAncestor(const Spatial* spatial) const
{
    for (const Spatial* s = this; s; s = s->GetParent())
        if (s == spatial) return true;
    return false;
}

std::int32_t Node::AttachChild(Spatial* child)
{
    if (!child || child->GetParent() || IsSelfOrAncestor(child)) return -1;
    child->SetParent(this);
    ++m_used;
    auto empty = std::find(m_children.begin(), m_children.end(), nullptr);
    if (empty != m_children.end()) {
        *empty = child;
        return static_cast<std::int32_t>(empty - m_children.begin());
    }
    const std::int32_t index = GetQuantity();
    Grow(index);
    m_children[static_cast<std::size_t>(index)] = child;
    return index;
}

std::int32_t Node::DetachChild(Spatial* child)
{
    if (!child) return -1;
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end()) return -1;
    const std::int32_t index = static_cast<std::int32_t>(it - m_children.begin());
    DetachChildAt(index);  // may destroy the child
    return index;
}

Pointer<Spatial> Node::DetachChildAt(std::int32_t index)
{
    if (index < 0 || index >= GetQuantity()) return nullptr;
    Pointer<Spatial> child = std::move(m_children[static_cast<std::size_t>(index)]);
    if (child) {
        child->SetParent(nullptr);
        --m_used;
    }
    return child;
}

Pointer<Spatial> Node::SetChild(std::int32_t index, Spatial* child)
{
    if (index < 0 || (child && IsSelfOrAncestor(child))) return nullptr;
    return Place(index, child);
}

Pointer<Spatial> Node::Place(std::int32_t index, Spatial* child)
{
    if (index >= GetQuantity()) Grow(index);
    Pointer<Spatial>& slot = m_children[static_cast<std::size_t>(index)];
    Pointer<Spatial> previous = slot;
    if (previous) {
        previous->SetParent(nullptr);
        --m_used;
    }
    if (child) {
        child->SetParent(this);
        ++m_used;
    }
    slot = child;
    return previous;
}

Pointer<Spatial> Node::GetChild(std::int32_t index) const
{
    return index < 0 || index >= GetQuantity() ? nullptr : m_children[static_cast<std::size_t>(index)];
}

// ---------------------------------------------------------------- traversals

// Each pass over the children asks for the children ahead while it works on one. The pass that
// reads only the world bounds asks for the next child's. The others ask for the whole node three
// children ahead, and for what lies below the two nearer ones, a pointer further each step: a
// child's subtree is then at hand when its turn comes, though each level of it is another object.
template <class Visit>
void Node::ForEachChild(Visit visit, bool boundOnly) const
{
    const std::size_t n = m_children.size();
    const auto ahead = [&](std::size_t k) { return k < n ? m_children[k].Get() : nullptr; };
    for (std::size_t i = 0; i < n; ++i) {
        // Nothing ahead of the last child, nor of an only one.
        if (i + 1 < n) {
            const Spatial* next = m_children[i + 1].Get();
            if (boundOnly) {
                if (next) __builtin_prefetch(&next->WorldBound());
            } else {
                Prefetch(ahead(i + 3));
                if (const Spatial* near = ahead(i + 2)) near->PrefetchBelow(0);
                if (next) next->PrefetchBelow(1);
            }
        }
        if (Spatial* child = m_children[i].Get()) visit(*child);
    }
}

void Node::PrefetchBelow(int step) const
{
    if (m_children.empty()) return;
    if (step == 0)
        __builtin_prefetch(m_children.data());
    else
        Prefetch(m_children.front().Get());
}

void Node::UpdateWorldTransform(float time)
{
    Spatial::UpdateWorldTransform(time);
    ForEachChild([time](Spatial& child) {
        child.UpdateWorldTransform(time);
        child.UpdateWorldBound();
    });
}

void Node::UpdateWorldBound()
{
    bool first = true;
    ForEachChild(
        [&](const Spatial& child) {
            WorldBound() = first ? child.WorldBound() : MergeSpheres(WorldBound(), child.WorldBound());
            first = false;
        },
        true);
}

void Node::Draw(Renderer& renderer)
{
    ForEachChild([&](Spatial& child) { DrawIfVisible(renderer, child); });
}

void Node::Pick(const Vector3& origin, const Vector3& direction, PickArray& results)
{
    if (!RayIntersectsSphere(origin, direction, WorldBound())) return;
    for (const Pointer<Spatial>& child : m_children)
        if (child) child->Pick(origin, direction, results);
}

void Node::UpdateRenderStates(RenderStateStack& stack)
{
    ForEachChild([&](Spatial& child) { PropagateRenderStates(&stack, child); });
}

Object* Node::GetObjectByName(const char* name)
{
    if (Object* found = Spatial::GetObjectByName(name)) return found;
    for (const Pointer<Spatial>& child : m_children)
        if (child)
            if (Object* found = child->GetObjectByName(name)) return found;
    return nullptr;
}

void Node::GetAllObjectsByName(const char* name, std::vector<Object*>& found)
{
    Spatial::GetAllObjectsByName(name, found);
    for (const Pointer<Spatial>& child : m_children)
        if (child) child->GetAllObjectsByName(name, found);
}

// ---------------------------------------------------------------- scene stream

void Node::Load(Stream& stream, StreamLink& link)
{
    Spatial::Load(stream, link);
    stream.Read(m_growBy);
    if (stream.GetVersion() == 100) {
        std::int32_t usedOfThatVersion = 0;
        stream.Read(usedOfThatVersion);
    }
    std::int32_t quantity = 0;
    stream.Read(quantity);
    quantity = std::max(quantity, 0);  // a negative quantity reads as none
    if (static_cast<std::size_t>(quantity) > stream.BytesLeft() / 4) {
        stream.Fail();
        quantity = 0;
    }
    for (std::int32_t i = 0; i < quantity; ++i) stream.ReadLink(link);
    m_children.assign(static_cast<std::size_t>(quantity), nullptr);
    m_used = 0;
}

// A slot whose id names no spatial, or a spatial that another node holds already (a child has one
// parent), stays empty. A slot that closes a cycle is emptied once the whole load is linked: a
// check of the ancestors here would walk the whole chain above at every level.
void Node::Link(Stream& stream, StreamLink& link)
{
    Spatial::Link(stream, link);
    for (std::int32_t i = 0; i < GetQuantity(); ++i) {
        Spatial* child = stream.Resolve<Spatial>(link);
        if (!child || child->GetParent()) continue;
        Place(i, child);
        stream.NoteOwned(link, child, [this, i] { DetachChildAt(i); });
    }
}

bool Node::Register(Stream& stream)
{
    if (!Spatial::Register(stream)) return false;
    for (const Pointer<Spatial>& child : m_children) stream.RegisterRef(child);
    return true;
}

void Node::Save(Stream& stream) const
{
    Spatial::Save(stream);
    stream.Write(m_growBy);
    stream.Write(GetQuantity());
    for (const Pointer<Spatial>& child : m_children) stream.WriteLink(child);
}

std::int32_t Node::GetDiskUsed() const { return Spatial::GetDiskUsed() + 8 + 4 * GetQuantity(); }

std::int32_t Node::GetMemoryUsed() const
{
    return Spatial::GetMemoryUsed() + static_cast<std::int32_t>(sizeof(Node) - sizeof(Spatial)) + 4 * GetQuantity();
}

void Node::VisitOwned(const std::function<void(const Object*)>& visit) const
{
    Spatial::VisitOwned(visit);
    for (const Pointer<Spatial>& child : m_children)
        if (child) visit(child.Get());
}

std::unique_ptr<StringTree> Node::DumpFields(bool expand)
{
    if (!expand) return StringTree::Collapsed<Node>(*this);
    auto tree = std::make_unique<StringTree>(4, 1, 1, 1);
    tree->SetString(0, FormatObjectLabel(TYPE, GetName()));
    tree->SetString(1, FormatInt("quantity =", GetQuantity()));
    tree->SetString(2, FormatInt("used =", m_used));
    tree->SetString(3, FormatInt("grow by =", m_growBy));
    tree->SetChild(0, StringTree::Collapsed<Spatial>(*this));
    int i = 1;
    for (const Pointer<Spatial>& child : m_children)
        if (child) tree->SetChild(i++, child->DumpFields(false));
    return tree;
}

}  // namespace Vesk
