#pragma once
// Grouping node: an array of child slots (empty slots allowed) through which the transform and
// bound updates, drawing, picking, render-state propagation, name lookup and the scene stream pass
// down. The array grows by a fixed step, and a new child takes the lowest empty slot.

#include "engine/core/Spatial.h"

namespace Vesk {

class Node : public Spatial {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    // The stream makes nodes with one slot and grow step 1.
    explicit Node(std::int32_t quantity = 1, std::int32_t growBy = 1);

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

    void Pick(const Vector3& origin, const Vector3& direction, PickArray& results) override;
    void Draw(Renderer& renderer) override;
    // The node's own update, then each child's transform followed by its bound.
    void UpdateWorldTransform(float time) override;
    // The merge of the children's world bounds; a node without children keeps its bound.
    void UpdateWorldBound() override;
    void UpdateRenderStates(RenderStateStack& stack) override;
    void PrefetchBelow(int step) const override;

    // The child must be non-null, in no other node, and neither this node nor one of its
    // ancestors (a cycle). Returns its slot, or -1 when refused.
    std::int32_t AttachChild(Spatial* child);
    // The slot the child was found in, or -1.
    std::int32_t DetachChild(Spatial* child);
    // The slot's child, handed to the caller; null for an empty slot or an index past the array.
    Pointer<Spatial> DetachChildAt(std::int32_t index);
    // Puts the child in the slot, growing the array past its end; returns the previous occupant.
    // This node or one of its ancestors is refused: nothing changes and the result is null.
    Pointer<Spatial> SetChild(std::int32_t index, Spatial* child);
    Pointer<Spatial> GetChild(std::int32_t index) const;

    std::int32_t GetQuantity() const { return static_cast<std::int32_t>(m_children.size()); }
    std::int32_t GetUsed() const { return m_used; }
    std::int32_t GetGrowBy() const { return m_growBy; }

protected:
    ~Node() override;

private:
    template <class Visit>
    void ForEachChild(Visit visit, bool boundOnly = false) const;
    void Grow(std::int32_t index);
    bool IsSelfOrAncestor(const Spatial* spatial) const;
    Pointer<Spatial> Place(std::int32_t index, Spatial* child);

    std::vector<Pointer<Spatial>> m_children;
    std::int32_t m_growBy;
    std::int32_t m_used = 0;
};

}  // namespace Vesk
