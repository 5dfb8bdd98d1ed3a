/*
 * Splits the scene at a plane so that children can be drawn back to front and points located. The
 * update pass carries the model plane into world space, and both the draw and the point search
 * read that world plane, so an update must come before either.
 */
#include "engine/nodes/BspNode.h"

#include "engine/core/Camera.h"
#include "engine/core/LabelDump.h"
#include "engine/core/Stream.h"
#include "engine/render/Renderer.h"

namespace Vesk {

constinit const TypeRecord BspNode::TYPE("BspNode", &Node::TYPE);

BspNode::BspNode() : Node(3, 0) {}

void BspNode::UpdateWorldTransform(float time)
{
    // The base call comes first because the plane needs this node's new world rotation,
    // translation and scale.
    Node::UpdateWorldTransform(time);
    m_worldPlane.normal = WorldRotate() * m_modelPlane.normal;
    // With normal (1, 0, 0), constant 2, scale 3 and translation x = 5, this gives 5 + 6 = 11,
    // where model x = 2 lands.
    m_worldPlane.constant = m_worldPlane.normal.Dot(WorldTranslate()) + WorldScale() * m_modelPlane.constant;
}

void BspNode::Draw(Renderer& renderer)
{
    Pointer<Spatial> positive = GetPositiveChild();
    Pointer<Spatial> negative = GetNegativeChild();
    Pointer<Camera> camera = renderer.GetCamera();
    if (!camera) return;

    const float s = m_worldPlane.DistanceTo(camera->GetLocation());
    const float g = m_worldPlane.normal.Dot(camera->GetDirection());
    const float m = camera->MaxCosSqrFrustumAngle();
    // A camera exactly on the plane takes the side it looks towards.
    const bool positiveSide = s > 0.0f || (s == 0.0f && g >= 0.0f);
    Spatial* nearSide = positiveSide ? positive.Get() : negative.Get();
    Spatial* farSide = positiveSide ? negative.Get() : positive.Get();
    // The far side shows only when the view cone can reach across the plane.
    if ((positiveSide ? -g : g) >= m) {
        if (farSide) farSide->Draw(renderer);
        // Runs after the far side and before the near one, even if the far child is null.
        if (m_drawHook) m_drawHook();
    }
    if (nearSide) nearSide->Draw(renderer);
}

BspNode* BspNode::GetContainingNode(const Vector3& point)
{
    BspNode* node = this;
    for (;;) {
        Pointer<Spatial> positive = node->GetPositiveChild();
        Pointer<Spatial> negative = node->GetNegativeChild();
        if (!positive && !negative) return node;
        // A point on the plane goes to the positive side.
        Spatial* next = node->m_worldPlane.DistanceTo(point) >= 0.0f ? positive.Get() : negative.Get();
        node = As<BspNode>(next);
        if (!node) return nullptr;
    }
}

void BspNode::Load(Stream& stream, StreamLink& link)
{
    // Reads must keep the order of Save; the world plane is not streamed.
    Node::Load(stream, link);
    stream.Read(m_modelPlane.normal);
    stream.Read(m_modelPlane.constant);
}

void BspNode::Save(Stream& stream) const
{
    Node::Save(stream);
    stream.Write(m_modelPlane.normal);
    stream.Write(m_modelPlane.constant);
}

std::int32_t BspNode::GetMemoryUsed() const
{
    return Spatial::GetMemoryUsed() + static_cast<std::int32_t>(sizeof(BspNode) - sizeof(Spatial)) + 4 * GetQuantity();
}

std::unique_ptr<StringTree> BspNode::DumpFields(bool expand) { return DumpLabelOver<BspNode, Node>(*this, expand); }

}  // namespace Vesk
