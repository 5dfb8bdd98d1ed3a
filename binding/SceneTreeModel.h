#pragma once
// What the scene-tree view shows: one item per dumped object part, field line and grouping of the
// scene's field dump, with the picture each item would carry. Object parts not yet dumped hold
// their collapsed dump and a single "Dummy" child, so the view offers to expand them; expanding
// one replaces the "Dummy" by the part's fields and child parts. The dump points at the scene's
// objects without holding them: the model must not outlive the scene.

#include "engine/core/StringTree.h"

#include <memory>
#include <string>
#include <vector>

namespace Vesk {

class SceneTreeModel {
public:
    // The pictures of the view, by their resource numbers.
    enum Image : int { IMAGE_NONE = 0, IMAGE_ROOT = 102, IMAGE_BASE_PART = 104, IMAGE_OBJECT_PART = 106,
                       IMAGE_GROUP = 111, IMAGE_FIELD = 112 };

    struct Item {
        std::string text;
        int image = IMAGE_NONE;
        std::vector<std::unique_ptr<Item>> children;
        StringTree* lazy = nullptr;  // the collapsed dump this item expands, if any
    };

    // The root item (the title), holding the expanded dump of the scene root; nothing under it
    // without a root.
    SceneTreeModel(std::string title, Object* root);

    Item& GetRoot() { return m_root; }
    // Expands an item that holds a collapsed dump: true. False (nothing changes) for any other,
    // including an item already expanded.
    bool Expand(Item& item);

private:
    enum class Kind { OBJECT_PART, BASE_PART, OTHER };
    void Add(StringTree& tree, Item& parent, Kind kind, bool reuse);

    Item m_root;
    std::unique_ptr<StringTree> m_dump;
    std::vector<std::unique_ptr<StringTree>> m_detached;
};

}  // namespace Vesk
