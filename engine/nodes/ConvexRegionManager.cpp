/*
 * Starts the drawing of a portal scene by walking the BSP tree to the region around the eye. Only
 * that region, or else the outside, is drawn from here; other rooms are reached through portals.
 */
#include "engine/nodes/ConvexRegionManager.h"

#include "engine/core/Camera.h"
#include "engine/core/LabelDump.h"
#include "engine/core/Stream.h"
#include "engine/nodes/ConvexRegion.h"
#include "engine/render/Renderer.h"

namespace Vesk {

constinit const TypeRecord ConvexRegionManager::TYPE("ConvexRegionManager", &BspNode::TYPE);

ConvexRegion* ConvexRegionManager::GetContainingRegion(const Vector3& point)
{
    // The walk may end at a BSP node that is no region; the cast then gives null and Draw falls
    // back to the outside.
    return As<ConvexRegion>(GetContainingNode(point));
}

void ConvexRegionManager::Draw(Renderer& renderer)
{
    Pointer<Camera> camera = renderer.GetCamera();
    if (!camera) return;
    Vector3 eye = camera->GetLocation();
    // Moves a local copy, not the camera: z = 10, near 1 and direction (0, 0, -1) locate z = 9.
    if (m_useEyePlusNear) eye += camera->GetNear() * camera->GetDirection();
    if (ConvexRegion* region = GetContainingRegion(eye)) region->Draw(renderer);
    else if (Pointer<Spatial> outside = GetOutside()) outside->Draw(renderer);
}

void ConvexRegionManager::Load(Stream& stream, StreamLink& link)
{
    BspNode::Load(stream, link);
    stream.Read(m_useEyePlusNear);
    m_useEyePlusNear = m_useEyePlusNear ? 1 : 0;
}

void ConvexRegionManager::Save(Stream& stream) const
{
    BspNode::Save(stream);
    stream.Write(m_useEyePlusNear);
}

std::int32_t ConvexRegionManager::GetMemoryUsed() const
{
    return BspNode::GetMemoryUsed() + static_cast<std::int32_t>(sizeof(m_useEyePlusNear));
}

std::unique_ptr<StringTree> ConvexRegionManager::DumpFields(bool expand)
{
    return DumpLabelOver<ConvexRegionManager, BspNode>(*this, expand);
}

}  // namespace Vesk
