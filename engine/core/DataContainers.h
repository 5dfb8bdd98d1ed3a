#pragma once
// Shared per-vertex and per-index arrays. Geometry does not own its arrays: each lives in a
// container held by counted reference, so geometries that share one hold the same container and
// the scene stream writes it once. The four kinds differ only in their element type.

#include "engine/core/Object.h"
#include "foundation/ColorRGB.h"
#include "foundation/Vector2.h"
#include "foundation/Vector3.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Vesk {

template <class T>
class SmartDataContainer : public Object {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    SmartDataContainer() = default;
    // n elements; integers start at 0, and so do the float kinds, though callers must not rely on it.
    explicit SmartDataContainer(std::int32_t quantity) : m_elements(static_cast<std::size_t>(std::max(quantity, 0))) {}

    void Load(Stream& stream, StreamLink& link) override;
    void Save(Stream& stream) const override;
    std::unique_ptr<StringTree> DumpFields(bool expand) override;
    std::int32_t GetMemoryUsed() const override;
    std::int32_t GetDiskUsed() const override;

    std::int32_t GetQuantity() const { return static_cast<std::int32_t>(m_elements.size()); }
    // Keeps the elements that fit; new ones start at 0.
    void SetQuantity(std::int32_t quantity) { m_elements.resize(static_cast<std::size_t>(std::max(quantity, 0))); }
    bool IsEmpty() const { return m_elements.empty(); }
    // Contiguous, so geometry and the renderer walk them in place.
    T* GetData() { return m_elements.data(); }
    const T* GetData() const { return m_elements.data(); }
    // Unchecked; an index taken from a stream or another container is tested with Contains first.
    T& operator[](std::int32_t i) { return m_elements[static_cast<std::size_t>(i)]; }
    const T& operator[](std::int32_t i) const { return m_elements[static_cast<std::size_t>(i)]; }
    bool Contains(std::int32_t i) const { return i >= 0 && i < GetQuantity(); }

protected:
    ~SmartDataContainer() override = default;

private:
    std::vector<T> m_elements;
};

// Each element is its raw 32-bit values, in the stream as in memory.
static_assert(sizeof(Vector2) == 8 && sizeof(Vector3) == 12 && sizeof(ColorRGB) == 12);

using SmartVector2fDataContainer = SmartDataContainer<Vector2>;
using SmartVector3fDataContainer = SmartDataContainer<Vector3>;
using SmartColorRGBDataContainer = SmartDataContainer<ColorRGB>;
using SmartIntDataContainer = SmartDataContainer<std::int32_t>;

template <>
const TypeRecord SmartDataContainer<Vector2>::TYPE;
template <>
const TypeRecord SmartDataContainer<Vector3>::TYPE;
template <>
const TypeRecord SmartDataContainer<ColorRGB>::TYPE;
template <>
const TypeRecord SmartDataContainer<std::int32_t>::TYPE;

extern template class SmartDataContainer<Vector2>;
extern template class SmartDataContainer<Vector3>;
extern template class SmartDataContainer<ColorRGB>;
extern template class SmartDataContainer<std::int32_t>;

// The given container, or a new empty one when it is null, as a counted reference.
Pointer<SmartVector2fDataContainer> MakeVector2fContainer(SmartVector2fDataContainer* container);
Pointer<SmartVector3fDataContainer> MakeVector3fContainer(SmartVector3fDataContainer* container);
Pointer<SmartIntDataContainer> MakeIntContainer(SmartIntDataContainer* container);

}  // namespace Vesk
