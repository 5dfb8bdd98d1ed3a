/*
 * Builds the view's items from a tree of dumped text. The constructor dumps the scene root and
 * hands it to Add, which recurses through base parts, field lines and child dumps and stops at
 * collapsed ones. Expand later fills such an item through the same Add, then stores the full dump,
 * because the new items may point at collapsed dumps inside it.
 */
#include "binding/SceneTreeModel.h"

namespace Vesk {

namespace {
constexpr std::string_view OBJECT_PREFIX = "Wml";  // the first line of an object part: its label
constexpr std::string_view BASE_OBJECT = "WmlObject";

bool StartsWith(const std::string* line, std::string_view prefix) { return line && line->starts_with(prefix); }
}  // namespace

SceneTreeModel::SceneTreeModel(std::string title, Object* root)
{
    m_root.text = std::move(title);
    m_root.image = IMAGE_ROOT;
    if (!root) return;
    m_dump = root->DumpFields(true);
    if (m_dump) Add(*m_dump, m_root, Kind::OBJECT_PART, false);
}

// Appends one item for the dump under parent or, with reuse, fills parent itself, as Expand needs.
// A dump with no lines or a null first line adds nothing.
void SceneTreeModel::Add(StringTree& tree, Item& parent, Kind kind, bool reuse)
{
    const std::string* first = tree.GetString(0);
    if (tree.GetStringCount() == 0 || !first) return;
    const bool objectPart = StartsWith(first, OBJECT_PREFIX);

    Item* item = &parent;
    if (!reuse) {
        auto made = std::make_unique<Item>();
        if (objectPart) {
            // The prefix is cut from the label: "WmlNode" shows as "Node".
            made->text = first->substr(OBJECT_PREFIX.size());
            made->image = kind == Kind::OBJECT_PART ? IMAGE_OBJECT_PART : kind == Kind::BASE_PART ? IMAGE_BASE_PART : IMAGE_ROOT;
        } else {
            made->text = *first;
            made->image = IMAGE_GROUP;
        }
        item = parent.children.emplace_back(std::move(made)).get();
    }
    if (tree.IsCollapsed()) {
        item->lazy = &tree;
        item->children.push_back(std::make_unique<Item>(Item{"Dummy", IMAGE_NONE, {}, nullptr}));
        return;
    }
    // With this cleared, a second Expand of the same item returns false.
    item->lazy = nullptr;

    int child = 0;
    // Child 0 of an object part is taken as its base part and shown before the fields, so the last
    // loop starts at 1. A "WmlObject" part has no base, and its children start at 0.
    if (objectPart && !StartsWith(first, BASE_OBJECT) && tree.GetChildCount() > 0) {
        if (StringTree* base = tree.GetChild(0)) Add(*base, *item, Kind::BASE_PART, false);
        child = 1;
    }
    for (int line = 1; line < tree.GetStringCount(); ++line) {
        const std::string* text = tree.GetString(line);
        item->children.push_back(std::make_unique<Item>(Item{text ? *text : std::string(), IMAGE_FIELD, {}, nullptr}));
    }
    for (; child < tree.GetChildCount(); ++child) {
        StringTree* sub = tree.GetChild(child);
        if (!sub) continue;
        Add(*sub, *item, StartsWith(sub->GetString(0), OBJECT_PREFIX) ? Kind::OBJECT_PART : Kind::OTHER, false);
    }
}

bool SceneTreeModel::Expand(Item& item)
{
    StringTree* lazy = item.lazy;
    if (!lazy) return false;
    std::unique_ptr<StringTree> full = lazy->Expand();
    if (!full) return false;
    if (!item.children.empty()) item.children.erase(item.children.begin());  // the "Dummy"
    Add(*full, item, Kind::OBJECT_PART, true);
    // The full dump takes the collapsed one's place in its parent, which frees it.
    if (StringTree* parent = lazy->GetParent()) {
        for (int i = 0; i < parent->GetChildCount(); ++i) {
            if (parent->GetChild(i) == lazy) {
                // Moving the pointer leaves the dump's nodes where they are, so the lazy pointers
                // Add has just set stay valid.
                parent->SetChild(i, std::move(full));
                return true;
            }
        }
    }
    m_detached.push_back(std::move(full));  // a collapsed dump outside the tree: kept for its items
    return true;
}

}  // namespace Vesk
