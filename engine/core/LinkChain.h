#pragma once
// An object's controllers and a node's effect states hang in one kind of chain: a counted head,
// each link holding the next and knowing its holder. One append and one removal serve both.

#include "engine/core/Pointer.h"

#include <functional>
#include <utility>

namespace Vesk {

// Appends the link at the end and gives it the holder; refused for null or a link already held.
template <class Link, class Holder, class GetHolder, class SetHolder>
bool AppendLink(Pointer<Link>& head, Link* link, Holder* holder, GetHolder getHolder, SetHolder setHolder)
{
    if (!link || std::invoke(getHolder, link)) return false;
    if (!head) {
        head = link;
    } else {
        Link* last = head.Get();
        while (last->GetNext()) last = last->GetNext();
        last->SetNext(link);
    }
    std::invoke(setHolder, link, holder);
    return true;
}

// Takes the link out of the chain and from its holder; false when it is not in the chain.
template <class Link, class SetHolder>
bool RemoveLink(Pointer<Link>& head, Link* link, SetHolder setHolder)
{
    if (!link || !head) return false;
    Link* previous = nullptr;
    Link* l = head.Get();
    while (l && l != link) previous = std::exchange(l, l->GetNext());
    if (!l) return false;
    Pointer<Link> keep = link;  // alive until its links are cleared
    std::invoke(setHolder, link, nullptr);
    if (previous) previous->SetNext(link->GetNext());
    else head = link->GetNext();
    link->SetNext(nullptr);
    return true;
}

}  // namespace Vesk
