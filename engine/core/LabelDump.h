#pragma once
// The field dump of a class that shows only its label, with its base part as the lazy child 0.

#include "engine/core/Formatters.h"
#include "engine/core/StringTree.h"

namespace Vesk {

template <class T, class Base>
std::unique_ptr<StringTree> DumpLabelOver(T& self, bool expand)
{
    if (!expand) return StringTree::Collapsed<T>(self);
    auto tree = std::make_unique<StringTree>(1, 1, 1, 1);
    tree->SetString(0, FormatObjectLabel(T::TYPE, self.GetName()));
    tree->SetChild(0, StringTree::Collapsed<Base>(self));
    return tree;
}

}  // namespace Vesk

namespace Vesk {

// The field dump of a class that shows its label alone: its expansion adds nothing.
template <class T>
std::unique_ptr<StringTree> DumpLabelOnly(T& self, bool expand)
{
    if (!expand) return StringTree::Collapsed<T>(self);
    auto tree = std::make_unique<StringTree>(1, 1, 0, 1);
    tree->SetString(0, FormatObjectLabel(T::TYPE, self.GetName()));
    return tree;
}

}  // namespace Vesk
