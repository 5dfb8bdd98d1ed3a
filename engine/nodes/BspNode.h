#pragma once
// A node with a splitting plane: slot 0 holds the subtree on the plane's positive side, slot 2 the
// negative side; slot 1, the coplanar slot, is not drawn here. Drawing puts the far side first.
// The plane is kept in model space and taken into world space by each world update.

#include "engine/core/Node.h"
#include "foundation/ColorRGB.h"
#include "foundation/Plane.h"
#include "foundation/Vector2.h"

#include <deque>
#include <functional>

namespace Vesk {

// One corner of a triangle the tree is built from, with the attributes that may come with it.
struct BspVertex {
    Vector3 position;
    Vector3 normal;
    ColorRGB color;
    Vector2 uv;
};

struct BspTriangle {
    BspVertex v[3];
    bool hasNormals = false;
    bool hasColors = false;
    bool hasUVs = false;
};

// Triangle lists insert at the front and are consumed from the front.
using BspTriangleList = std::deque<BspTriangle>;

class BspNode : public Node {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    BspNode();

    void Load(Stream& stream, StreamLink& link) override;
    void Save(Stream& stream) const override;
    std::unique_ptr<StringTree> DumpFields(bool expand) override;
    std::int32_t GetMemoryUsed() const override;
    std::int32_t GetDiskUsed() const override { return Node::GetDiskUsed() + 16; }

    void Draw(Renderer& renderer) override;
    // Node's update, then the world plane from the world frame (its normal is not renormalised).
    void UpdateWorldTransform(float time) override;

    Pointer<Spatial> GetPositiveChild() const { return GetChild(0); }
    Pointer<Spatial> GetNegativeChild() const { return GetChild(2); }
    Pointer<Spatial> SetPositiveChild(Spatial* child) { return SetChild(0, child); }
    Pointer<Spatial> SetNegativeChild(Spatial* child) { return SetChild(2, child); }
    Pointer<Spatial> DetachPositiveChild() { return DetachChildAt(0); }
    Pointer<Spatial> DetachNegativeChild() { return DetachChildAt(2); }

    // The BSP node whose region holds the world point; null when the walk meets an empty side or
    // a child that is no BSP node. A point on a plane goes to the positive side.
    BspNode* GetContainingNode(const Vector3& point);

    Plane& ModelPlane() { return m_modelPlane; }
    const Plane& GetWorldPlane() const { return m_worldPlane; }
    // Runs between the far and the near side when the far side is drawn.
    void SetDrawHook(std::function<void()> hook) { m_drawHook = std::move(hook); }
    const BspTriangleList& GetCoplanarTriangles() const { return m_coplanar; }

protected:
    ~BspNode() override = default;

    BspTriangleList m_coplanar;  // from the tree construction only; never streamed

private:
    Plane m_modelPlane;
    Plane m_worldPlane;
    std::function<void()> m_drawHook;
};

}  // namespace Vesk
