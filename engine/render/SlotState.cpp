/*
 * Implements a render state that owns a fixed number of slots, any of which may be empty, for
 * textures and for lights. Saving writes a link for every slot, empty ones too, and loading reads
 * that many back before Link turns them into pointers in the same order. The stream therefore
 * holds no slot count, and changing N changes its layout. Each streaming step runs the RenderState
 * part first, which keeps the order of links the same on both sides.
 */
#include "engine/render/SlotState.h"

#include "engine/core/Formatters.h"
#include "engine/core/Light.h"
#include "engine/core/Stream.h"
#include "engine/core/StringTree.h"
#include "engine/core/Texture.h"

namespace Vesk {

template <class T, std::int32_t N>
void SlotState<T, N>::Load(Stream& stream, StreamLink& link)
{
    RenderState::Load(stream, link);
    for (std::int32_t i = 0; i < N; ++i) stream.ReadLink(link);
}

template <class T, std::int32_t N>
void SlotState<T, N>::Link(Stream& stream, StreamLink& link)
{
    RenderState::Link(stream, link);
    // Takes the links in the order Load read them, after the base has taken its own.
    for (Pointer<T>& slot : m_slots) stream.LinkOwned(link, slot, *this);
}

template <class T, std::int32_t N>
bool SlotState<T, N>::Register(Stream& stream)
{
    // When the base returns false, the slots are not registered and the result is passed on.
    if (!RenderState::Register(stream)) return false;
    for (const Pointer<T>& slot : m_slots) stream.RegisterRef(slot);
    return true;
}

template <class T, std::int32_t N>
void SlotState<T, N>::Save(Stream& stream) const
{
    RenderState::Save(stream);
    for (const Pointer<T>& slot : m_slots) stream.WriteLink(slot);
}

template <class T, std::int32_t N>
std::unique_ptr<StringTree> SlotState<T, N>::DumpFields(bool expand)
{
    if (!expand) {
        // The callback names SlotState::DumpFields explicitly, which bypasses virtual dispatch:
        // expanding the node later gives this class's part, not a derived class's dump.
        return std::make_unique<StringTree>(
            *this, [](Object& o, bool e) { return static_cast<SlotState&>(o).SlotState::DumpFields(e); }, GetType());
    }
    auto tree = std::make_unique<StringTree>(1, 1, 1 + GetQuantity(), 1);
    tree->SetString(0, FormatObjectLabel(GetType(), GetName()));
    tree->SetChild(0, StringTree::Collapsed<RenderState>(*this));
    int child = 1;
    // The child index advances on filled slots alone, so the tree has no gaps: with slots 0 and 2
    // filled there are three children, the base at 0 and the slots at 1 and 2.
    for (const Pointer<T>& slot : m_slots)
        if (slot) tree->SetChild(child++, slot->DumpFields(false));
    return tree;
}

template <class T, std::int32_t N>
Object* SlotState<T, N>::GetObjectByName(const char* name)
{
    // The state itself comes before its slots, and lower slots before higher ones, so the first
    // match wins.
    if (Object* found = RenderState::GetObjectByName(name)) return found;
    for (const Pointer<T>& slot : m_slots)
        if (slot)
            if (Object* found = slot->GetObjectByName(name)) return found;
    return nullptr;
}

template <class T, std::int32_t N>
void SlotState<T, N>::GetAllObjectsByName(const char* name, std::vector<Object*>& found)
{
    RenderState::GetAllObjectsByName(name, found);
    // An object held in two slots is searched twice and can be added twice.
    for (const Pointer<T>& slot : m_slots)
        if (slot) slot->GetAllObjectsByName(name, found);
}

template <class T, std::int32_t N>
void SlotState<T, N>::VisitOwned(const std::function<void(const Object*)>& visit) const
{
    RenderState::VisitOwned(visit);
    for (const Pointer<T>& slot : m_slots)
        if (slot) visit(slot.Get());
}

template <class T, std::int32_t N>
std::int32_t SlotState<T, N>::GetQuantity() const
{
    std::int32_t n = 0;
    for (const Pointer<T>& slot : m_slots) n += slot ? 1 : 0;
    return n;
}

template <class T, std::int32_t N>
void SlotState<T, N>::RemoveAll()
{
    for (Pointer<T>& slot : m_slots) slot = nullptr;
}

// The template bodies are in this file, so a new slot type or count needs its own line here to
// link.
template class SlotState<Texture, 4>;
template class SlotState<Light, 8>;

}  // namespace Vesk
