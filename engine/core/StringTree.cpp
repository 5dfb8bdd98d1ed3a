/*
 * Keeps dump lines and child nodes in two indexed arrays that the setters enlarge on demand and
 * the getters bounds-check. The setters take ownership of the new entry and hand back the
 * displaced one, keeping parent pointers in step. A node made from an object holds one label line
 * and an expander; expanding builds a separate tree and leaves the node itself collapsed.
 */
#include "engine/core/StringTree.h"

#include "engine/core/Formatters.h"

#include <algorithm>

namespace Vesk {

namespace {

// A grow step below 1 would leave the index outside the array.
template <class Vec>
bool GrowFor(Vec& entries, int index, int step)
{
    if (index < 0) return false;
    // With 2 entries, index 5 and step 0 the new size is 6, just enough for the index.
    if (index >= static_cast<int>(entries.size())) entries.resize(index + std::max(step, 1));
    return true;
}

}  // namespace

StringTree::StringTree(int lineCount, int lineGrow, int childCount, int childGrow)
    : m_lines(std::max(lineCount, 0)), m_lineGrow(lineGrow), m_children(std::max(childCount, 0)),
      m_childGrow(childGrow)
{
}

StringTree::StringTree(Object& object, Expander expand, const TypeRecord& type)
    : m_lines(1), m_lineGrow(0), m_childGrow(0), m_expand(expand), m_object(&object)
{
    m_lines[0] = FormatObjectLabel(type, object.GetName());
}

std::optional<std::string> StringTree::SetString(int index, std::string text)
{
    if (!GrowFor(m_lines, index, m_lineGrow)) return std::nullopt;
    return std::exchange(m_lines[index], std::move(text));
}

std::unique_ptr<StringTree> StringTree::SetChild(int index, std::unique_ptr<StringTree> child)
{
    // A refused child goes back to the caller, so a non-null result does not prove that an entry
    // was replaced.
    if (!GrowFor(m_children, index, m_childGrow)) return child;
    if (child) child->m_parent = this;
    auto previous = std::exchange(m_children[index], std::move(child));
    // The detached node can outlive this one, so it must not keep pointing here.
    if (previous) previous->m_parent = nullptr;
    return previous;
}

const std::string* StringTree::GetString(int index) const
{
    if (index < 0 || index >= GetStringCount() || !m_lines[index]) return nullptr;
    return &*m_lines[index];
}

StringTree* StringTree::GetChild(int index) const
{
    return index < 0 || index >= GetChildCount() ? nullptr : m_children[index].get();
}

std::unique_ptr<StringTree> StringTree::Expand() const
{
    return m_expand ? m_expand(*m_object, true) : nullptr;
}

}  // namespace Vesk
