/*
 * Limits drawing and picking to one child, chosen by an index that is stored unchecked. Both go
 * through GetActiveSpatial, so an index that names no child makes them do nothing.
 */
#include "engine/nodes/SwitchNode.h"

#include "engine/core/LabelDump.h"
#include "engine/core/Stream.h"

namespace Vesk {

constinit const TypeRecord SwitchNode::TYPE("SwitchNode", &Node::TYPE);

Spatial* SwitchNode::GetActiveSpatial() const { return GetChild(m_activeChild).Get(); }

void SwitchNode::Draw(Renderer& renderer)
{
    if (Spatial* child = GetActiveSpatial()) DrawIfVisible(renderer, *child);
}

// The same index test as the draw: an active index past the slots picks nothing.
void SwitchNode::Pick(const Vector3& origin, const Vector3& direction, PickArray& results)
{
    Spatial* child = GetActiveSpatial();
    // The node's whole bound is tested first, which spares the child the work when the ray misses.
    if (child && RayIntersectsSphere(origin, direction, WorldBound())) child->Pick(origin, direction, results);
}

void SwitchNode::Load(Stream& stream, StreamLink& link)
{
    Node::Load(stream, link);
    // Comes after the Node part, as in Save, and is the 4 bytes GetDiskUsed adds.
    stream.Read(m_activeChild);
}

void SwitchNode::Save(Stream& stream) const
{
    Node::Save(stream);
    stream.Write(m_activeChild);
}

std::int32_t SwitchNode::GetMemoryUsed() const
{
    return Node::GetMemoryUsed() + static_cast<std::int32_t>(sizeof(m_activeChild));
}

std::unique_ptr<StringTree> SwitchNode::DumpFields(bool expand) { return DumpLabelOver<SwitchNode, Node>(*this, expand); }

}  // namespace Vesk
