/*
 * Streams, measures and prints the shared element arrays with one template for the four element
 * types. Save writes a count followed by the elements as one raw block, and Load sizes the array
 * from that count before filling it in place, so the two must stay in step. The explicit
 * instantiations at the end supply the members that the header declares extern.
 */
#include "engine/core/DataContainers.h"

#include "engine/core/Formatters.h"
#include "engine/core/Stream.h"
#include "engine/core/StringTree.h"

#include <string>

namespace Vesk {

template <>
constinit const TypeRecord SmartDataContainer<Vector2>::TYPE("SmartVector2fDataContainer", &Object::TYPE);
template <>
constinit const TypeRecord SmartDataContainer<Vector3>::TYPE("SmartVector3fDataContainer", &Object::TYPE);
template <>
constinit const TypeRecord SmartDataContainer<ColorRGB>::TYPE("SmartColorRGBDataContainer", &Object::TYPE);
template <>
constinit const TypeRecord SmartDataContainer<std::int32_t>::TYPE("SmartIntDataContainer", &Object::TYPE);

namespace {

// DumpFields picks one of these by element type. They must stay above the template:
// argument-dependent lookup at instantiation does not search an unnamed namespace, and finds
// nothing for a plain integer.
std::string FormatElement(const char* label, const Vector2& v) { return FormatVector2(label, v); }
std::string FormatElement(const char* label, const Vector3& v) { return FormatVector3(label, v); }
std::string FormatElement(const char* label, const ColorRGB& c) { return FormatColorRGB(label, c); }
std::string FormatElement(const char* label, std::int32_t i) { return FormatInt(label, i); }

}  // namespace

// The count must fit in the bytes left, so a damaged count cannot allocate past the data.
template <class T>
void SmartDataContainer<T>::Load(Stream& stream, StreamLink& link)
{
    Object::Load(stream, link);
    std::int32_t quantity = 0;
    stream.ReadCount(quantity, sizeof(T));
    m_elements.resize(static_cast<std::size_t>(quantity));
    // An empty container has no block after its count, so nothing is read.
    if (quantity > 0) stream.ReadBytes(m_elements.data(), m_elements.size() * sizeof(T));
}

template <class T>
void SmartDataContainer<T>::Save(Stream& stream) const
{
    Object::Save(stream);
    stream.Write(GetQuantity());
    stream.WriteBytes(m_elements.data(), m_elements.size() * sizeof(T));
}

template <class T>
std::int32_t SmartDataContainer<T>::GetDiskUsed() const
{
    // The 4 is the stored count: ten Vector3 elements add 4 + 120 bytes to the base size.
    return Object::GetDiskUsed() + 4 + GetQuantity() * static_cast<std::int32_t>(sizeof(T));
}

template <class T>
std::int32_t SmartDataContainer<T>::GetMemoryUsed() const
{
    return MemoryAs<SmartDataContainer>(m_elements.size() * sizeof(T));
}

template <class T>
std::unique_ptr<StringTree> SmartDataContainer<T>::DumpFields(bool expand)
{
    if (!expand) return StringTree::Collapsed<SmartDataContainer<T>>(*this);
    auto tree = std::make_unique<StringTree>(GetQuantity() + 1, 1, 1, 1);
    tree->SetString(0, FormatObjectLabel(TYPE, GetName()));
    // String 0 holds the label, so element i goes to string i + 1 and the tree is made with one
    // string more than there are elements.
    for (std::int32_t i = 0; i < GetQuantity(); ++i)
        tree->SetString(i + 1, FormatElement(std::to_string(i).c_str(), m_elements[static_cast<std::size_t>(i)]));
    tree->SetChild(0, StringTree::Collapsed<Object>(*this));
    return tree;
}

// Another element type needs its own TYPE definition, a FormatElement overload and an
// instantiation here, besides the matching header declarations.
template class SmartDataContainer<Vector2>;
template class SmartDataContainer<Vector3>;
template class SmartDataContainer<ColorRGB>;
template class SmartDataContainer<std::int32_t>;

namespace {

// A container passed in is shared, not copied, so changes through the result reach its other
// holders.
template <class C>
Pointer<C> MakeContainer(C* container)
{
    return Pointer<C>(container ? container : new C);
}

}  // namespace

Pointer<SmartVector2fDataContainer> MakeVector2fContainer(SmartVector2fDataContainer* c) { return MakeContainer(c); }
Pointer<SmartVector3fDataContainer> MakeVector3fContainer(SmartVector3fDataContainer* c) { return MakeContainer(c); }
Pointer<SmartIntDataContainer> MakeIntContainer(SmartIntDataContainer* c) { return MakeContainer(c); }

}  // namespace Vesk
