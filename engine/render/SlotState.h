#pragma once
// The frame of the render states that hold other engine objects: a fixed array of counted slots
// (textures per unit, lights), streamed as one object id per slot (0 for an empty slot), searched
// by name and dumped slot by slot. An index outside the array is ignored by every operation.

#include "engine/render/RenderState.h"

#include <array>
#include <cstdint>

namespace Vesk {

template <class T, std::int32_t N>
class SlotState : public RenderState {
public:
    static constexpr std::int32_t SLOT_QUANTITY = N;

    void Load(Stream& stream, StreamLink& link) override;
    // Each slot takes the object loaded under its id; an id that names none leaves it empty.
    void Link(Stream& stream, StreamLink& link) override;
    bool Register(Stream& stream) override;
    void Save(Stream& stream) const override;
    std::unique_ptr<StringTree> DumpFields(bool expand) override;
    std::int32_t GetDiskUsed() const override { return RenderState::GetDiskUsed() + 4 * N; }
    Object* GetObjectByName(const char* name) override;
    void GetAllObjectsByName(const char* name, std::vector<Object*>& found) override;
    void VisitOwned(const std::function<void(const Object*)>& visit) const override;

    // The number of slots that hold an object.
    std::int32_t GetQuantity() const;
    void RemoveAll();

protected:
    SlotState() = default;
    ~SlotState() override = default;

    // The merged state of kind K in a geometry's entry, when Combine made it and the entry is its
    // only holder: a new collapse may then refill it in place. Null otherwise.
    template <class K>
    static K* ReusableMerge(const Pointer<RenderState>& entry)
    {
        auto* held = As<K>(entry.Get());
        return held && held->m_merged && held->GetRefCount() == 1 ? held : nullptr;
    }
    void MarkMerged() { m_merged = true; }

    static bool InRange(std::int32_t i) { return i >= 0 && i < N; }
    T* GetSlot(std::int32_t i) const { return InRange(i) ? m_slots[static_cast<std::size_t>(i)].Get() : nullptr; }
    void SetSlot(std::int32_t i, T* object)
    {
        if (InRange(i)) m_slots[static_cast<std::size_t>(i)] = object;
    }
    // Empties slot i and hands over what it held.
    Pointer<T> TakeSlot(std::int32_t i)
    {
        return InRange(i) ? std::exchange(m_slots[static_cast<std::size_t>(i)], nullptr) : nullptr;
    }

private:
    std::array<Pointer<T>, N> m_slots;
    bool m_merged = false;
};

}  // namespace Vesk
