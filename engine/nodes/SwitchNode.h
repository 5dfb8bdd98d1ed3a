#pragma once
// A node that draws and picks only its active child, while the update, bound and render-state
// passes still reach every child.

#include "engine/core/Node.h"

namespace Vesk {

class SwitchNode : public Node {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    static constexpr std::int32_t SN_INVALID_CHILD = -1;

    explicit SwitchNode(std::int32_t quantity = 1, std::int32_t growBy = 1) : Node(quantity, growBy) {}

    void Load(Stream& stream, StreamLink& link) override;
    void Save(Stream& stream) const override;
    std::unique_ptr<StringTree> DumpFields(bool expand) override;
    std::int32_t GetMemoryUsed() const override;
    std::int32_t GetDiskUsed() const override { return Node::GetDiskUsed() + 4; }

    void Pick(const Vector3& origin, const Vector3& direction, PickArray& results) override;
    void Draw(Renderer& renderer) override;

    // Stored as given; -1 switches every child off, and an index without a child shows nothing.
    void SetActiveChild(std::int32_t index) { m_activeChild = index; }
    std::int32_t GetActiveChild() const { return m_activeChild; }
    // The active child, or null when the index names no occupied slot.
    Spatial* GetActiveSpatial() const;

protected:
    ~SwitchNode() override = default;

private:
    std::int32_t m_activeChild = SN_INVALID_CHILD;
};

}  // namespace Vesk
