#pragma once
// A node that drives one engine object it holds by counted reference: the camera and light nodes
// and their target nodes. The held object is streamed as one id after the Node record and is
// searched by name after the node's own subtree.
//
// Derived names its type record and says whether its dump shows the held object as child 1.

#include "engine/core/Formatters.h"
#include "engine/core/Node.h"
#include "engine/core/Stream.h"
#include "engine/core/StringTree.h"

namespace Vesk {

template <class Derived, class Held, bool DumpHeld>
class HoldingNode : public Node {
public:
    void Load(Stream& stream, StreamLink& link) override
    {
        Node::Load(stream, link);
        stream.ReadLink(link);
    }
    void Link(Stream& stream, StreamLink& link) override
    {
        Node::Link(stream, link);
        stream.LinkOwned(link, m_held, *this);
    }
    bool Register(Stream& stream) override
    {
        if (!Node::Register(stream)) return false;
        stream.RegisterRef(m_held);
        return true;
    }
    void Save(Stream& stream) const override
    {
        Node::Save(stream);
        stream.WriteLink(m_held);
    }
    std::int32_t GetDiskUsed() const override { return Node::GetDiskUsed() + 4; }
    std::int32_t GetMemoryUsed() const override
    {
        return Node::GetMemoryUsed() + static_cast<std::int32_t>(sizeof(Derived) - sizeof(Node));
    }
    void VisitOwned(const std::function<void(const Object*)>& visit) const override
    {
        Node::VisitOwned(visit);
        if (m_held) visit(m_held.Get());
    }
    Object* GetObjectByName(const char* name) override
    {
        if (Object* found = Node::GetObjectByName(name)) return found;
        return m_held ? m_held->GetObjectByName(name) : nullptr;
    }
    void GetAllObjectsByName(const char* name, std::vector<Object*>& found) override
    {
        Node::GetAllObjectsByName(name, found);
        if (m_held) m_held->GetAllObjectsByName(name, found);
    }
    // The label and the Spatial part; the node's own lines and children are not shown.
    std::unique_ptr<StringTree> DumpFields(bool expand) override
    {
        auto& self = static_cast<Derived&>(*this);
        if (!expand) return StringTree::Collapsed<Derived>(self);
        const bool held = DumpHeld && m_held;
        auto tree = std::make_unique<StringTree>(1, 1, held ? 2 : 1, 1);
        tree->SetString(0, FormatObjectLabel(Derived::TYPE, GetName()));
        tree->SetChild(0, StringTree::Collapsed<Spatial>(*this));
        if (held) tree->SetChild(1, m_held->DumpFields(false));
        return tree;
    }

protected:
    HoldingNode(Held* held, std::int32_t quantity, std::int32_t growBy) : Node(quantity, growBy), m_held(held) {}
    ~HoldingNode() override = default;

    Held* GetHeld() const { return m_held.Get(); }
    void SetHeld(Held* held) { m_held = held; }

private:
    Pointer<Held> m_held;
};

}  // namespace Vesk
