#pragma once
// The root of a portal scene: a BSP node whose tree partitions space into convex regions. It
// draws from the region that holds the eye, or the outside (child slot 1) when none does.

#include "engine/nodes/BspNode.h"

namespace Vesk {

class ConvexRegion;

class ConvexRegionManager : public BspNode {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    explicit ConvexRegionManager(bool useEyePlusNear = false) : m_useEyePlusNear(useEyePlusNear ? 1 : 0) {}

    void Load(Stream& stream, StreamLink& link) override;
    void Save(Stream& stream) const override;
    std::unique_ptr<StringTree> DumpFields(bool expand) override;
    std::int32_t GetMemoryUsed() const override;
    std::int32_t GetDiskUsed() const override { return BspNode::GetDiskUsed() + 1; }

    void Draw(Renderer& renderer) override;

    ConvexRegion* GetContainingRegion(const Vector3& point);

    Pointer<Spatial> GetOutside() const { return GetChild(1); }
    Pointer<Spatial> SetOutside(Spatial* outside) { return SetChild(1, outside); }
    Pointer<Spatial> DetachOutside() { return DetachChildAt(1); }

    // When set, the point located is the eye moved forward by the near distance.
    bool UsesEyePlusNear() const { return m_useEyePlusNear != 0; }

protected:
    ~ConvexRegionManager() override = default;

private:
    std::uint8_t m_useEyePlusNear;
};

}  // namespace Vesk
