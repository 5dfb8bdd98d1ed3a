/*
 * Implements a room that draws what is seen through its portals and then its own contents. The
 * portals are kept outside the child slots, so updates, name searches, streaming and ownership
 * visits each handle the base class first and then walk the portal list. Loading takes two steps:
 * Load sizes the list and reads the ids, and Link later fills the entries in the same order.
 * Entries may be null, and the walks that use a portal directly skip them.
 */
#include "engine/nodes/ConvexRegion.h"

#include "engine/core/LabelDump.h"
#include "engine/core/Stream.h"

namespace Vesk {

constinit const TypeRecord ConvexRegion::TYPE("ConvexRegion", &BspNode::TYPE);

ConvexRegion::ConvexRegion(std::vector<Pointer<Portal>> portals, Spatial* contents) : m_portals(std::move(portals))
{
    SetContents(contents);
}

Portal* ConvexRegion::GetPortal(std::int32_t index) const
{
    return index < 0 || index >= GetPortalCount() ? nullptr : m_portals[static_cast<std::size_t>(index)].Get();
}

void ConvexRegion::Draw(Renderer& renderer)
{
    // Set only while this region is being drawn: on a path A, B, A the second A returns at once.
    // It is cleared at the end, so the region can be drawn again by another path.
    if (m_visited) return;
    m_visited = 1;
    for (const Pointer<Portal>& portal : m_portals)
        if (portal) portal->Draw(renderer);
    // Node's draw rather than BspNode's, as the children here are not sorted by a plane.
    Node::Draw(renderer);
    m_visited = 0;
}

void ConvexRegion::UpdateWorldTransform(float time)
{
    Node::UpdateWorldTransform(time);
    // Comes after Node's update because the portals take the region's new world frame.
    for (const Pointer<Portal>& portal : m_portals)
        if (portal) portal->UpdateWorldData(WorldRotate(), WorldTranslate(), WorldScale());
}

Object* ConvexRegion::GetObjectByName(const char* name)
{
    if (Object* found = Node::GetObjectByName(name)) return found;
    for (const Pointer<Portal>& portal : m_portals)
        if (portal)
            if (Object* found = portal->GetObjectByName(name)) return found;
    return nullptr;
}

void ConvexRegion::GetAllObjectsByName(const char* name, std::vector<Object*>& found)
{
    Node::GetAllObjectsByName(name, found);
    for (const Pointer<Portal>& portal : m_portals)
        if (portal) portal->GetAllObjectsByName(name, found);
}

// ---------------------------------------------------------------- scene stream

void ConvexRegion::Load(Stream& stream, StreamLink& link)
{
    BspNode::Load(stream, link);
    std::int32_t count = 0;
    stream.ReadCount(count, 4);
    m_portals.assign(static_cast<std::size_t>(count), nullptr);
    for (std::int32_t i = 0; i < count; ++i) stream.ReadLink(link);
}

// Each id must name a portal; another kind of object leaves the entry empty.
void ConvexRegion::Link(Stream& stream, StreamLink& link)
{
    BspNode::Link(stream, link);
    for (Pointer<Portal>& portal : m_portals) stream.LinkOwned(link, portal, *this);
}

bool ConvexRegion::Register(Stream& stream)
{
    if (!BspNode::Register(stream)) return false;
    for (const Pointer<Portal>& portal : m_portals) stream.RegisterRef(portal);
    return true;
}

void ConvexRegion::Save(Stream& stream) const
{
    BspNode::Save(stream);
    // Null entries are written too, so the count matches the links and each portal keeps its
    // index.
    stream.Write(GetPortalCount());
    for (const Pointer<Portal>& portal : m_portals) stream.WriteLink(portal);
}

// Three portals add 4 + 12 = 16 bytes: the count and one 4-byte id each.
std::int32_t ConvexRegion::GetDiskUsed() const { return BspNode::GetDiskUsed() + 4 + 4 * GetPortalCount(); }

std::int32_t ConvexRegion::GetMemoryUsed() const
{
    // Built up from Spatial: the sizeof difference covers the fixed fields of the classes between,
    // and each child slot and portal counts as 4 bytes.
    return Spatial::GetMemoryUsed() + static_cast<std::int32_t>(sizeof(ConvexRegion) - sizeof(Spatial)) +
           4 * GetQuantity() + 4 * GetPortalCount();
}

void ConvexRegion::VisitOwned(const std::function<void(const Object*)>& visit) const
{
    BspNode::VisitOwned(visit);
    for (const Pointer<Portal>& portal : m_portals)
        if (portal) visit(portal.Get());
}

std::unique_ptr<StringTree> ConvexRegion::DumpFields(bool expand)
{
    return DumpLabelOver<ConvexRegion, BspNode>(*this, expand);
}

}  // namespace Vesk
