#pragma once
// The frame of the nodes that draw a subject in several passes with the renderer's help (planar
// shadow and reflection, gloss and bump maps, the projected texture). Each holds counted
// references to the nodes and states it needs, streamed as ids after its own values, and takes
// the nodes it draws out of the normal traversal by forcing their cull flag on; its draw puts
// their own flag back for the passes and forces it again afterwards, and its destructor puts it
// back for good. The stream's link pass takes the nodes over as the constructors do.
//
// Derived gives ForEachReference (self, f), calling f (reference, searched by name, taken over)
// for each counted reference in record order, and its values' stream record, byte count and dump.

#include "engine/core/Formatters.h"
#include "engine/core/Node.h"
#include "engine/core/Stream.h"
#include "engine/core/StringTree.h"

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace Vesk {

template <class Derived>
class MultiPassNode : public Node {
public:
    void Load(Stream& stream, StreamLink& link) override
    {
        Node::Load(stream, link);
        Self().LoadValues(stream);
        Derived::ForEachReference(Self(), [&](auto&, bool, bool) { stream.ReadLink(link); });
    }
    void Link(Stream& stream, StreamLink& link) override
    {
        Node::Link(stream, link);
        Derived::ForEachReference(Self(), [&](auto& ref, bool, bool) { stream.LinkOwned(link, ref, *this); });
        TakeOver();
    }
    bool Register(Stream& stream) override
    {
        if (!Node::Register(stream)) return false;
        Derived::ForEachReference(Self(), [&](auto& ref, bool, bool) { stream.RegisterRef(ref); });
        return true;
    }
    void Save(Stream& stream) const override
    {
        Node::Save(stream);
        Self().SaveValues(stream);
        Derived::ForEachReference(Self(), [&](auto& ref, bool, bool) { stream.WriteLink(ref.Get()); });
    }
    std::int32_t GetDiskUsed() const override
    {
        std::int32_t ids = 0;
        Derived::ForEachReference(Self(), [&](auto&, bool, bool) { ids += 4; });
        return Node::GetDiskUsed() + Derived::VALUE_BYTES + ids;
    }
    std::int32_t GetMemoryUsed() const override
    {
        return Node::GetMemoryUsed() + static_cast<std::int32_t>(sizeof(Derived) - sizeof(Node));
    }
    void VisitOwned(const std::function<void(const Object*)>& visit) const override
    {
        Node::VisitOwned(visit);
        Derived::ForEachReference(Self(), [&](auto& ref, bool, bool) {
            if (ref) visit(ref.Get());
        });
    }
    Object* GetObjectByName(const char* name) override
    {
        Object* found = Node::GetObjectByName(name);
        Derived::ForEachReference(Self(), [&](auto& ref, bool searched, bool) {
            if (!found && searched && ref) found = ref->GetObjectByName(name);
        });
        return found;
    }
    void GetAllObjectsByName(const char* name, std::vector<Object*>& found) override
    {
        Node::GetAllObjectsByName(name, found);
        Derived::ForEachReference(Self(), [&](auto& ref, bool searched, bool) {
            if (searched && ref) ref->GetAllObjectsByName(name, found);
        });
    }
    // The label, the node's own lines; the Node part, then each present reference, lazily.
    std::unique_ptr<StringTree> DumpFields(bool expand) override
    {
        if (!expand) return StringTree::Collapsed<Derived>(Self());
        const std::vector<std::string> lines = Self().DumpLines();
        auto tree = std::make_unique<StringTree>(static_cast<int>(lines.size()) + 1, 1, 1, 1);
        tree->SetString(0, FormatObjectLabel(Derived::TYPE, GetName()));
        for (std::size_t i = 0; i < lines.size(); ++i) tree->SetString(static_cast<int>(i) + 1, lines[i]);
        tree->SetChild(0, StringTree::Collapsed<Node>(*this));
        int child = 1;
        Derived::ForEachReference(Self(), [&](auto& ref, bool, bool) {
            if (ref) tree->SetChild(child++, ref->DumpFields(false));
        });
        return tree;
    }

protected:
    MultiPassNode() : Node(1, 1) {}
    // Derived's destructor puts the culls back, while its references are still there.
    ~MultiPassNode() override = default;

    // Saves the cull flag of every taken-over node and forces it on.
    void TakeOver()
    {
        std::size_t i = 0;
        Derived::ForEachReference(Self(), [&](auto& ref, bool, bool taken) {
            if constexpr (IsSpatial<decltype(ref)>) {
                if (!taken) return;
                m_savedCulls[i] = ref && ref->IsForceCulled();
                if (ref) ref->SetForceCull(true);
                ++i;
            }
        });
    }
    void PutCullsBack() { SetCulls(false); }
    void ForceCulls() { SetCulls(true); }

private:
    template <class Ref>
    static constexpr bool IsSpatial = std::is_base_of_v<Spatial, std::remove_pointer_t<decltype(std::declval<Ref>().Get())>>;

    Derived& Self() { return static_cast<Derived&>(*this); }
    const Derived& Self() const { return static_cast<const Derived&>(*this); }

    void SetCulls(bool force)
    {
        std::size_t i = 0;
        Derived::ForEachReference(Self(), [&](auto& ref, bool, bool taken) {
            if constexpr (IsSpatial<decltype(ref)>) {
                if (!taken) return;
                if (ref) ref->SetForceCull(force || m_savedCulls[i]);
                ++i;
            }
        });
    }

    bool m_savedCulls[2] = {false, false};  // no node takes over more than two
};

}  // namespace Vesk
