#pragma once
// Root of every engine class: reference count, parameter map, flag byte, name, serial id and the
// head of the controller list, plus the virtual contract of the scene stream and Duzoduda hooks.

#include "engine/core/Pointer.h"
#include "engine/core/TypeRecord.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class ChunkReaderC;
class ChunkWriterC;

namespace Vesk {

class Controller;
class DudaRenderContext;
class Stream;
class StreamLink;
class StringTree;

// A member reachable through the parameter map. The size lets a controller refuse a member it
// would overrun, since the ids come from saved documents.
struct ParamSlot {
    void* address = nullptr;
    std::uint32_t size = 0;
};

class Object {
public:
    static const TypeRecord TYPE;

    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    virtual const TypeRecord& GetType() const { return TYPE; }

    // Scene stream. Each class reads, links, registers and writes its base part first.
    virtual void Load(Stream& stream, StreamLink& link);
    virtual void Link(Stream& stream, StreamLink& link);
    // Runs on every loaded object once all are linked, for checks that need other objects' links.
    virtual void AfterLink() {}
    virtual bool Register(Stream& stream);
    virtual void Save(Stream& stream) const;
    virtual std::unique_ptr<StringTree> DumpFields(bool expand);
    virtual std::int32_t GetMemoryUsed() const;
    virtual std::int32_t GetDiskUsed() const;

    // Parameter map: id -> member of this object.
    virtual bool AddParam(std::int32_t id, void* address, std::uint32_t size);
    virtual std::int32_t RemoveParam(std::int32_t id);
    virtual ParamSlot FindParam(std::int32_t id) const;
    template <class T>
    bool AddParam(std::int32_t id, T* member) { return AddParam(id, member, sizeof(T)); }
    // The member under `id` when it has exactly the size of T, else null.
    template <class T>
    T* FindParam(std::int32_t id) const
    {
        ParamSlot slot = FindParam(id);
        return slot.size == sizeof(T) ? static_cast<T*>(slot.address) : nullptr;
    }

    // Duzoduda hooks; classes bound to Duzoduda data override them.
    virtual std::int32_t SaveDudaState(ChunkWriterC& writer);
    virtual std::int32_t LoadDudaState(ChunkReaderC& reader);
    virtual std::int32_t InitDudaState(DudaRenderContext* host);
    virtual void ExposeFileParams(DudaRenderContext* host);
    virtual std::int32_t ExposeParams(DudaRenderContext* host);

    virtual Object* GetObjectByName(const char* name);
    virtual void GetAllObjectsByName(const char* name, std::vector<Object*>& found);
    virtual Object* Copy() const { return nullptr; }

    // Owned references (counted links) this object holds; the loader refuses links that would
    // close a cycle of them, which could never be freed and would make traversals endless.
    virtual void VisitOwned(const std::function<void(const Object*)>& visit) const;

    void AcquireRef() { ++m_refs; }
    void ReleaseRef() { if (m_refs-- == 1) Destroy(this); }
    std::int32_t GetRefCount() const { return m_refs; }

    bool IsDerivedFrom(const TypeRecord& type) const { return GetType().IsDerivedFrom(type); }
    Object* CastTo(const TypeRecord& type) { return IsDerivedFrom(type) ? this : nullptr; }

    void SetName(const char* name);
    const char* GetName() const { return m_cold && m_cold->name ? m_cold->name->c_str() : nullptr; }
    std::uint8_t GetFlag() const { return m_flag; }
    void SetFlag(std::uint8_t flag) { m_flag = flag; }
    std::uint32_t GetId() const { return m_id; }

    Controller* GetControllers() const { return m_controllers.Get(); }
    Controller* GetDudaController(std::int32_t paramId) const;
    bool AttachController(Controller* controller);
    bool RemoveController(Controller* controller);

    static std::int32_t GetLiveCount() { return s_liveCount; }

protected:
    Object();
    virtual ~Object();

    // GetMemoryUsed for an object of class T: T's own size, the name and `owned` bytes held outside.
    template <class T>
    std::int32_t MemoryAs(std::size_t owned = 0) const
    {
        return Object::GetMemoryUsed() + static_cast<std::int32_t>(sizeof(T) - sizeof(Object) + owned);
    }

private:
    static void Destroy(Object* object);

    // What the frame never reads: the parameter map (filled when controllers are bound and
    // streams loaded) and the name. Held apart so that every kind's hot fields follow the few
    // bytes below in as few cache lines as possible; made on the first parameter or name.
    struct Cold {
        std::unordered_map<std::int32_t, ParamSlot> params;
        std::optional<std::string> name;
    };
    Cold& MakeCold();

    // What every frame's update reads comes first, in the object's first cache line.
    std::int32_t m_refs = 0;
    std::uint8_t m_flag = 0;
    std::uint32_t m_id;
    Pointer<Controller> m_controllers;
    std::unique_ptr<Cold> m_cold;

    static std::uint32_t s_nextId;
    static std::int32_t s_liveCount;
};

// Typed view of an object: the object itself when it is a T, else null.
template <class T>
T* As(Object* object)
{
    return object && object->IsDerivedFrom(T::TYPE) ? static_cast<T*>(object) : nullptr;
}
template <class T>
const T* As(const Object* object)
{
    return object && object->IsDerivedFrom(T::TYPE) ? static_cast<const T*>(object) : nullptr;
}

// Release through a holder: nothing for null; the holder is cleared.
inline void ReleaseRef(Object*& holder)
{
    if (holder) std::exchange(holder, nullptr)->ReleaseRef();
}
// The same release, as the element callback of arrays of counted pointers.
inline void ReleaseRefElement(Object** element) { ReleaseRef(*element); }

}  // namespace Vesk
