#pragma once
// A pointer to an engine object that does not keep it alive and becomes null when it goes: for
// plain back links (bones, regions behind portals) that a counted reference would turn into a
// cycle, yet that must never dangle when a scene frees the object first.

#include "engine/core/Object.h"

namespace Vesk {

// The registry of weak slots, by the object they point at. Objects clear theirs as they go.
void AddWeakSlot(const Object* target, Object** slot);
void RemoveWeakSlot(const Object* target, Object** slot);
void ClearWeakPointersTo(const Object* target);

template <class T>
class WeakPointer {
public:
    WeakPointer() = default;
    WeakPointer(T* object) { Set(object); }
    WeakPointer(const WeakPointer& other) { Set(other.Get()); }
    WeakPointer& operator=(const WeakPointer& other)
    {
        Set(other.Get());
        return *this;
    }
    WeakPointer& operator=(T* object)
    {
        Set(object);
        return *this;
    }
    ~WeakPointer() { Set(nullptr); }

    T* Get() const { return static_cast<T*>(m_object); }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return m_object != nullptr; }

private:
    void Set(T* object)
    {
        if (m_object == object) return;
        if (m_object) RemoveWeakSlot(m_object, &m_object);
        m_object = object;
        if (m_object) AddWeakSlot(m_object, &m_object);
    }

    Object* m_object = nullptr;
};

}  // namespace Vesk
