#pragma once
// A convex polygon through which a neighbouring convex region is seen. Drawing it narrows the
// camera's culling volume by the planes through the eye and its edges while the region behind it
// is drawn.

#include "engine/core/Object.h"
#include "engine/core/WeakPointer.h"
#include "foundation/Matrix3.h"
#include "foundation/Vector3.h"

#include <vector>

namespace Vesk {

class ConvexRegion;
class Renderer;

class Portal : public Object {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    Portal() = default;
    Portal(std::vector<Vector3> modelVertices, ConvexRegion* adjacent, bool open);

    void Load(Stream& stream, StreamLink& link) override;
    void Link(Stream& stream, StreamLink& link) override;
    bool Register(Stream& stream) override;
    void Save(Stream& stream) const override;
    std::unique_ptr<StringTree> DumpFields(bool expand) override;
    std::int32_t GetMemoryUsed() const override;
    std::int32_t GetDiskUsed() const override;

    // World vertex i = scale x (rotate x model vertex i) + translate.
    void UpdateWorldData(const Matrix3& rotate, const Vector3& translate, float scale);
    // Nothing for a closed or culled portal; otherwise the region behind it, with one camera plane
    // per edge pushed while it draws and popped after.
    void Draw(Renderer& renderer);

    std::int32_t GetVertexCount() const { return static_cast<std::int32_t>(m_model.size()); }
    const std::vector<Vector3>& GetModelVertices() const { return m_model; }
    const std::vector<Vector3>& GetWorldVertices() const { return m_world; }
    ConvexRegion* GetAdjacentRegion() const;
    void SetAdjacentRegion(ConvexRegion* region);
    bool IsOpen() const { return m_open != 0; }
    void SetOpen(bool open) { m_open = open ? 1 : 0; }

protected:
    ~Portal() override;

private:
    std::vector<Vector3> m_model;
    std::vector<Vector3> m_world;
    // Not counted: regions hold their portals, so a counted way back would make a cycle.
    WeakPointer<ConvexRegion> m_adjacent;
    std::uint8_t m_open = 0;
};

}  // namespace Vesk
