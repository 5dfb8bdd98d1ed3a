#pragma once
// Field-dump tree: lines of text and child trees. A collapsed node holds only its object's label
// and builds the full node on demand. It points at its object without holding it, so a dump
// changes no reference count ("refs =" shows the object's own) and frees nothing when it goes;
// it must not outlive its object.

#include "engine/core/Object.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vesk {

class StringTree {
public:
    using Expander = std::unique_ptr<StringTree> (*)(Object& object, bool expand);

    StringTree(int lineCount, int lineGrow, int childCount, int childGrow);
    StringTree(Object& object, Expander expand, const TypeRecord& type);

    // The collapsed node of T's own part of `object`; it expands through T::DumpFields, not an
    // override, so a class can show its base part as a child.
    template <class T>
    static std::unique_ptr<StringTree> Collapsed(T& object)
    {
        return std::make_unique<StringTree>(
            object, [](Object& o, bool expand) { return static_cast<T&>(o).T::DumpFields(expand); }, T::TYPE);
    }

    // Setting an index past the end grows the array to index + the grow step, new entries empty.
    // Both return the previous entry.
    std::optional<std::string> SetString(int index, std::string text);
    std::unique_ptr<StringTree> SetChild(int index, std::unique_ptr<StringTree> child);

    int GetStringCount() const { return static_cast<int>(m_lines.size()); }
    const std::string* GetString(int index) const;
    int GetChildCount() const { return static_cast<int>(m_children.size()); }
    StringTree* GetChild(int index) const;
    StringTree* GetParent() const { return m_parent; }

    bool IsCollapsed() const { return m_expand != nullptr; }
    // The full tree of a collapsed node; null for a node that is already expanded.
    std::unique_ptr<StringTree> Expand() const;

private:
    std::vector<std::optional<std::string>> m_lines;
    int m_lineGrow;
    std::vector<std::unique_ptr<StringTree>> m_children;
    int m_childGrow;
    Expander m_expand = nullptr;
    Object* m_object = nullptr;
    StringTree* m_parent = nullptr;
};

}  // namespace Vesk
