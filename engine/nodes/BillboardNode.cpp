#include "engine/nodes/BillboardNode.h"

#include "engine/core/Camera.h"
#include "engine/core/LabelDump.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vesk {

constinit const TypeRecord BillboardNode::TYPE("BillboardNode", &Node::TYPE);

BillboardNode::BillboardNode(std::int32_t quantity, std::int32_t growBy)
    : Node(quantity, growBy), m_updateTime(std::numeric_limits<float>::lowest())
{
}

void BillboardNode::UpdateWorldTransform(float time)
{
    m_updateTime = time;
    UpdateWorldBound();
}

void BillboardNode::Draw(Renderer& renderer)
{
    if (Pointer<Camera> camera = renderer.GetCamera()) UpdateBillboard(*camera);
    Node::Draw(renderer);
}

void BillboardNode::UpdateBillboard(const Camera& camera)
{
    // The node's own states and controllers come to the recorded time first, so an animated
    // billboard moves; its frame is then made from the local parts with the largest scale.
    Spatial::UpdateWorldTransform(m_updateTime);
    const Matrix3 local = LocalRotate().ToRotationMatrix();
    const float k = std::max({LocalScale().x, LocalScale().y, LocalScale().z});
    Matrix3 rotate = local;
    Vector3 translate = LocalTranslate();
    float scale = k;
    if (const Spatial* parent = GetParent()) {
        rotate = parent->WorldRotate() * local;
        translate = parent->WorldTranslate() + parent->WorldScale() * (parent->WorldRotate() * LocalTranslate());
        scale = parent->WorldScale() * k;
    }

    // The camera in model space; a node shrunk to a point still turns by the unscaled direction.
    Vector3 m = rotate.TransposeTimes(camera.GetLocation() - translate);
    if (scale != 0.0f) m *= 1.0f / scale;
    const float q = m.x * m.x + m.z * m.z;
    if (q < 1.1920929e-7f) return;
    const float r = std::sqrt(q);
    const float c = m.z / r, s = m.x / r;
    rotate = rotate * Matrix3::FromRows({c, 0.0f, s}, {0.0f, 1.0f, 0.0f}, {-s, 0.0f, c});

    Matrix3 scaled = rotate * scale;
    Matrix4 world = Matrix4FromRotation(scaled);
    world.m[0][3] = translate.x, world.m[1][3] = translate.y, world.m[2][3] = translate.z;
    SetWorldMatrix(world);
    SetWorldFrame(rotate, translate, scale);

    for (std::int32_t i = 0; i < GetQuantity(); ++i) {
        if (Pointer<Spatial> child = GetChild(i)) {
            child->UpdateWorldTransform(m_updateTime);
            child->UpdateWorldBound();
        }
    }
}

std::int32_t BillboardNode::GetMemoryUsed() const
{
    return Node::GetMemoryUsed() + static_cast<std::int32_t>(sizeof(m_updateTime));
}

std::unique_ptr<StringTree> BillboardNode::DumpFields(bool expand)
{
    return DumpLabelOver<BillboardNode, Node>(*this, expand);
}

}  // namespace Vesk
