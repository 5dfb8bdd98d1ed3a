#pragma once
// Counted reference to an engine object. The first holder takes a new object's count from 0 to 1,
// and the last release destroys it, so a temporary holder of a fresh object destroys it too.

#include <cstddef>
#include <utility>

namespace Vesk {

template <class T>
class Pointer {
public:
    Pointer() = default;
    Pointer(std::nullptr_t) {}
    Pointer(T* object) : m_object(object) { Acquire(); }
    Pointer(const Pointer& other) : m_object(other.m_object) { Acquire(); }
    template <class U>
    Pointer(const Pointer<U>& other) : m_object(other.Get()) { Acquire(); }
    Pointer(Pointer&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    ~Pointer() { Release(m_object); }

    Pointer& operator=(const Pointer& other) { return *this = other.m_object; }
    Pointer& operator=(Pointer&& other) noexcept
    {
        if (this != &other) Release(std::exchange(m_object, std::exchange(other.m_object, nullptr)));
        return *this;
    }
    // Counted assignment: the same object again changes nothing; the old one is released last.
    Pointer& operator=(T* object)
    {
        if (object == m_object) return *this;
        if (object) object->AcquireRef();
        Release(std::exchange(m_object, object));
        return *this;
    }

    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    friend bool operator==(const Pointer& a, const Pointer& b) { return a.m_object == b.m_object; }
    friend bool operator==(const Pointer& a, const T* b) { return a.m_object == b; }

private:
    void Acquire() { if (m_object) m_object->AcquireRef(); }
    static void Release(T* object) { if (object) object->ReleaseRef(); }

    T* m_object = nullptr;
};

}  // namespace Vesk
