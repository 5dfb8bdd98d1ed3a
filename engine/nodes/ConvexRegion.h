#pragma once
// A leaf of a portal scene's BSP tree: a convex room whose contents sit in child slot 1 and whose
// portals lead to the rooms next to it.

#include "engine/nodes/BspNode.h"
#include "engine/nodes/Portal.h"

#include <vector>

namespace Vesk {

class ConvexRegion : public BspNode {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    ConvexRegion() = default;
    ConvexRegion(std::vector<Pointer<Portal>> portals, Spatial* contents);

    void Load(Stream& stream, StreamLink& link) override;
    void Link(Stream& stream, StreamLink& link) override;
    bool Register(Stream& stream) override;
    void Save(Stream& stream) const override;
    std::unique_ptr<StringTree> DumpFields(bool expand) override;
    std::int32_t GetMemoryUsed() const override;
    std::int32_t GetDiskUsed() const override;
    Object* GetObjectByName(const char* name) override;
    void GetAllObjectsByName(const char* name, std::vector<Object*>& found) override;
    void VisitOwned(const std::function<void(const Object*)>& visit) const override;

    // Once per traversal: the portals in order, then the children; a cycle of portals ends here.
    void Draw(Renderer& renderer) override;
    // Node's update (the region's plane stays as it is), then the portals' world vertices.
    void UpdateWorldTransform(float time) override;

    Pointer<Spatial> GetContents() const { return GetChild(1); }
    Pointer<Spatial> SetContents(Spatial* contents) { return SetChild(1, contents); }
    Pointer<Spatial> DetachContents() { return DetachChildAt(1); }

    std::int32_t GetPortalCount() const { return static_cast<std::int32_t>(m_portals.size()); }
    Portal* GetPortal(std::int32_t index) const;

protected:
    ~ConvexRegion() override = default;

private:

    // Counted: a portal may be listed by more than one region, or held elsewhere too.
    std::vector<Pointer<Portal>> m_portals;
    std::uint8_t m_visited = 0;
};

}  // namespace Vesk
