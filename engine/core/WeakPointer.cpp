/*
 * Keeps, for each target object, the addresses of the pointers that watch it, so that clearing a
 * target can null them all. An entry goes when its last slot is removed.
 */
#include "engine/core/WeakPointer.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace Vesk {

namespace {
// Scenes are built, updated and freed on the main thread only.
std::unordered_map<const Object*, std::vector<Object**>>& Slots()
{
    static std::unordered_map<const Object*, std::vector<Object**>> slots;
    return slots;
}
}  // namespace

void AddWeakSlot(const Object* target, Object** slot) { Slots()[target].push_back(slot); }

void RemoveWeakSlot(const Object* target, Object** slot)
{
    auto it = Slots().find(target);
    if (it == Slots().end()) return;
    std::erase(it->second, slot);
    if (it->second.empty()) Slots().erase(it);
}

void ClearWeakPointersTo(const Object* target)
{
    if (Slots().empty()) return;
    auto it = Slots().find(target);
    if (it == Slots().end()) return;
    // Nulled slots make no later RemoveWeakSlot call, so the whole entry can go.
    for (Object** slot : it->second) *slot = nullptr;
    Slots().erase(it);
}

}  // namespace Vesk
