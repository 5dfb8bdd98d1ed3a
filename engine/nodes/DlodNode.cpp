/*
 * Picks one child to draw by the camera's distance from a centre point. Each child index has a
 * model-space range, and the world arrays hold the squared, scaled bounds, worked out anew at each
 * selection. An update only notes the time and refreshes the bound; the full transform waits for
 * Draw, which selects the level and then lets SwitchNode draw it.
 */
#include "engine/nodes/DlodNode.h"

#include "engine/core/Camera.h"
#include "engine/core/LabelDump.h"
#include "engine/core/Stream.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <limits>

namespace Vesk {

constinit const TypeRecord DlodNode::TYPE("DlodNode", &SwitchNode::TYPE);

// A negative quantity gives empty arrays. The other three take their size from m_modelMin, which
// must therefore be declared before them.
DlodNode::DlodNode(std::int32_t quantity, std::int32_t growBy)
    : SwitchNode(quantity, growBy),
      m_updateTime(std::numeric_limits<float>::lowest()),
      m_modelMin(static_cast<std::size_t>(std::max(quantity, 0))),
      m_modelMax(m_modelMin.size()),
      m_worldMinSqr(m_modelMin.size()),
      m_worldMaxSqr(m_modelMin.size())
{
}

void DlodNode::GrowTo(std::vector<float>& model, std::vector<float>& world, std::int32_t index) const
{
    if (static_cast<std::size_t>(index) < model.size()) return;
    // At least index + 1: index 5 with a growth of 4 gives 9 entries. Both arrays get the same
    // size, so an index valid in one is valid in the other. New entries are 0, and a range whose
    // maximum is 0 is never chosen.
    const std::size_t size = static_cast<std::size_t>(index) + static_cast<std::size_t>(std::max(GetGrowBy(), 1));
    model.resize(size);
    world.resize(size);
}

void DlodNode::SetModelDistance(std::int32_t index, float minDistance, float maxDistance)
{
    SetModelMinDistance(index, minDistance);
    SetModelMaxDistance(index, maxDistance);
}

void DlodNode::SetModelMinDistance(std::int32_t index, float minDistance)
{
    if (index < 0) return;
    GrowTo(m_modelMin, m_worldMinSqr, index);
    m_modelMin[static_cast<std::size_t>(index)] = minDistance;
}

void DlodNode::SetModelMaxDistance(std::int32_t index, float maxDistance)
{
    if (index < 0) return;
    GrowTo(m_modelMax, m_worldMaxSqr, index);
    m_modelMax[static_cast<std::size_t>(index)] = maxDistance;
}

void DlodNode::UpdateWorldTransform(float time)
{
    m_updateTime = time;
    UpdateWorldBound();
}

void DlodNode::Draw(Renderer& renderer)
{
    // Without a camera the child chosen earlier stays active.
    if (Pointer<Camera> camera = renderer.GetCamera()) SelectLevelOfDetail(*camera);
    SwitchNode::Draw(renderer);
}

void DlodNode::SelectLevelOfDetail(const Camera& camera)
{
    // Named with Node:: because this class's own override would only store the time again.
    Node::UpdateWorldTransform(m_updateTime);
    m_worldCenter = WorldTranslate() + WorldScale() * (WorldRotate() * m_modelCenter);

    const float s2 = WorldScale() * WorldScale();
    const std::size_t quantity = static_cast<std::size_t>(GetQuantity());
    // Squared to spare a square root: scale 2 and distance 10 give 4 * 100 = 400. Entries beyond
    // the number of children are left alone.
    for (std::size_t i = 0; i < std::min(quantity, m_modelMin.size()); ++i)
        m_worldMinSqr[i] = s2 * m_modelMin[i] * m_modelMin[i];
    for (std::size_t i = 0; i < std::min(quantity, m_modelMax.size()); ++i)
        m_worldMaxSqr[i] = s2 * m_modelMax[i] * m_modelMax[i];

    // Cleared first, so a distance outside every range leaves no child active.
    SetActiveChild(SN_INVALID_CHILD);
    const float d2 = (m_worldCenter - camera.GetLocation()).SquaredLength();
    const std::size_t intervals = std::min({quantity, m_modelMin.size(), m_modelMax.size()});
    for (std::size_t i = 0; i < intervals; ++i) {
        // The minimum belongs to the range, the maximum does not: with 0 to 10 and 10 to 20, a
        // distance of 10 picks the second. Where ranges overlap, the lowest index wins.
        if (m_worldMinSqr[i] <= d2 && d2 < m_worldMaxSqr[i]) {
            SetActiveChild(static_cast<std::int32_t>(i));
            return;
        }
    }
}

// ---------------------------------------------------------------- scene stream

namespace {

// A count and that many floats; the model array and its squared partner take the count.
void ReadDistances(Stream& stream, std::vector<float>& model, std::vector<float>& world)
{
    std::int32_t count = 0;
    stream.ReadCount(count, 4);
    model.assign(static_cast<std::size_t>(count), 0.0f);
    // The squared bounds are not streamed; they stay 0 until the next selection.
    world.assign(model.size(), 0.0f);
    for (float& value : model) stream.Read(value);
}

void WriteDistances(Stream& stream, const std::vector<float>& model)
{
    stream.Write(static_cast<std::int32_t>(model.size()));
    for (float value : model) stream.Write(value);
}

}  // namespace

void DlodNode::Load(Stream& stream, StreamLink& link)
{
    SwitchNode::Load(stream, link);
    stream.Read(m_modelCenter);
    ReadDistances(stream, m_modelMin, m_worldMinSqr);
    ReadDistances(stream, m_modelMax, m_worldMaxSqr);
}

void DlodNode::Save(Stream& stream) const
{
    SwitchNode::Save(stream);
    stream.Write(m_modelCenter);
    WriteDistances(stream, m_modelMin);
    WriteDistances(stream, m_modelMax);
}

std::int32_t DlodNode::GetDiskUsed() const { return Node::GetDiskUsed() + 24 + 4 * (GetMinCount() + GetMaxCount()); }

std::int32_t DlodNode::GetMemoryUsed() const
{
    // 16 bytes per entry stand for one float in each of the four arrays, with the minimum count
    // taken for all.
    return Spatial::GetMemoryUsed() + static_cast<std::int32_t>(sizeof(DlodNode) - sizeof(Spatial)) +
           4 * GetQuantity() + 16 * GetMinCount();
}

std::unique_ptr<StringTree> DlodNode::DumpFields(bool expand) { return DumpLabelOver<DlodNode, SwitchNode>(*this, expand); }

}  // namespace Vesk
