#pragma once
// Scene stream: writes a graph of engine objects into one buffer and reads it back, creating
// objects by type name through the factory map and resolving their references in a link pass.
//
// References are written as stream-local ids (registration index + 1, 0 for none). Reads are
// bounds-checked with a sticky failure flag, so a class's Load can read its fields in a row and
// the stream rejects the record afterwards.
//
// A class streams its own fields after its base's, in the same order in all five operations:
//   Load:        Base::Load(s, link); s.Read(m_value); s.ReadLink(link);        // queue each id
//   Link:        Base::Link(s, link); s.LinkOwned(link, m_ref, *this);          // or s.Resolve<T>
//   Register:    if (!Base::Register(s)) return false; s.RegisterRef(m_ref); return true;
//   Save:        Base::Save(s); s.Write(m_value); s.WriteLink(m_ref);
//   GetDiskUsed: Base::GetDiskUsed() + the bytes Save adds.
// plus VisitOwned for every counted reference, and one line in RegisterEngineFactories.

#include "engine/core/Object.h"
#include "foundation/ColorRGB.h"
#include "foundation/Quaternion.h"
#include "foundation/Vector2.h"
#include "foundation/Vector3.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class ChunkReaderC;
class ChunkWriterC;

namespace Vesk {

// The ids one object queued while loading, taken back in the same order by its Link.
class StreamLink {
public:
    explicit StreamLink(Object* object) : m_object(object) {}
    Object* GetObject() const { return m_object.Get(); }
    void AppendId(std::uint32_t id) { m_ids.push_back(id); }
    // The next queued id; 0 (no object) once the queue is used up.
    std::uint32_t NextId() { return m_next < m_ids.size() ? m_ids[m_next++] : 0; }

private:
    friend class Stream;
    Pointer<Object> m_object;  // keeps the new object alive until the link pass is over
    std::vector<std::uint32_t> m_ids;
    std::size_t m_next = 0;
    // The counted links its Link made: a list through the stream's records (index + 1, 0 = none).
    std::uint32_t m_firstOwned = 0;
    std::uint32_t m_lastOwned = 0;
    std::uint8_t m_walk = 0;  // where the walk that drops cycles stands with the object
};

class Stream {
public:
    static constexpr std::string_view kFileHeader = "Ravov3O Version 1.06";  // + NUL: 21 bytes
    static constexpr std::int32_t kFileHeaderSize = 21;
    static constexpr std::string_view kTopLevelMarker = "Top Level";
    static constexpr std::uint32_t kDudaChunkVersion = 100;

    Stream();
    virtual ~Stream();
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    // Top-level list: the roots of the graph, held by counted references.
    bool Insert(Object* object);
    void Clear();
    std::int32_t GetObjectCount() const { return static_cast<std::int32_t>(m_topLevel.size()); }
    Object* GetObjectAt(std::int32_t index) const;

    bool SaveToMemory(std::vector<std::uint8_t>& buffer);
    bool LoadFromMemory(std::int32_t startOffset, std::int32_t size, const std::uint8_t* bytes);
    bool LoadFromFile(const std::string& path);

    // One chunk per registered object (id = its index, version 100): its type name, then what its
    // SaveDudaState writes. Returns the OR of the name writes and the objects' results.
    virtual std::int32_t SaveDudaStates(ChunkWriterC& writer);
    // Hands each chunk whose index and type name match an object to its LoadDudaState. Returns the
    // code that ended the chunk loop: normally 1, else the first failure.
    virtual std::int32_t LoadDudaStates(ChunkReaderC& reader);
    virtual std::int32_t InitDudaStates(DudaRenderContext* host);
    virtual std::int32_t ExposeParams(DudaRenderContext* host);
    virtual void ExposeFileParams(DudaRenderContext* host);

    std::int32_t GetDiskUsed();
    std::int32_t GetMemoryUsed();

    std::int32_t GetMajorVersion() const { return m_major; }
    std::int32_t GetMinorVersion() const { return m_minor; }
    std::int32_t GetVersion() const { return 100 * m_major + m_minor; }  // 106 for 1.06

    // Old type names accepted on reading.
    static void ApplyRenames(std::string& typeName);
    // Version from a 21-byte file header; -1/-1 when it does not parse.
    static void ParseHeaderVersion(const std::uint8_t* header, std::int32_t& major, std::int32_t& minor);

    // ---- Used by the classes' Load: reads fail once past the end and leave the value 0.
    bool Failed() const { return m_failed; }
    // Also for a Link that finds something it cannot do without missing: the whole load fails.
    void Fail() { m_failed = true; }
    std::size_t BytesLeft() const { return m_failed ? 0 : m_size - m_pos; }
    bool Read(std::int32_t& value);
    bool Read(std::uint32_t& value);
    bool Read(float& value);
    bool Read(std::uint8_t& value);
    bool Read(std::int16_t& value);
    bool Read(Vector2& v) { return Read(v.x) && Read(v.y); }
    bool Read(Vector3& v) { return Read(v.x) && Read(v.y) && Read(v.z); }
    bool Read(ColorRGB& c) { return Read(c.r) && Read(c.g) && Read(c.b); }
    bool Read(Quaternion& q) { return Read(q.w) && Read(q.x) && Read(q.y) && Read(q.z); }
    bool ReadBytes(void* out, std::size_t count);
    template <class T, std::size_t N>
    bool Read(T (&values)[N]) { for (T& v : values) Read(v); return !m_failed; }
    // int32 length and bytes; a length below 1 reads as no text.
    bool ReadString(std::string& text);
    // An element count that must fit in the bytes left at `elementSize` bytes each.
    bool ReadCount(std::int32_t& count, std::size_t elementSize);
    // A bound for counts whose elements live in other records, so that what such a count sizes
    // (indices built from it) stays within reason. It is fixed, not the stream's size: a record
    // that loads must load again from the stream its object saves, which may be shorter.
    static constexpr std::int32_t kMaxLinkedCount = 1 << 22;
    static bool WithinLinkedCount(std::int32_t count) { return count >= 0 && count <= kMaxLinkedCount; }
    // A reference: queues the id on the link for the link pass.
    bool ReadLink(StreamLink& link);
    // Called by Object::Load: the record's own id; 0 and duplicates are rejected.
    void RecordLink(std::uint32_t oldId, StreamLink& link);
    StreamLink& CreateLink(Object* object);

    // ---- Used by the classes' Link.
    Object* Find(std::uint32_t oldId) const;
    template <class T>
    T* Resolve(StreamLink& link) { return As<T>(Find(link.NextId())); }
    // Counted member of the link's object from the next id: null when missing or of the wrong
    // type. Once every object is linked, a link that closes a cycle of counted links is dropped.
    template <class T>
    void LinkOwned(StreamLink& link, Pointer<T>& member, const Object& /*owner: the link's object*/)
    {
        member = Resolve<T>(link);
        if (member) NoteOwned(link, member.Get(), [&member] { member = nullptr; });
    }
    // A counted link that a Link made itself, and how to undo it should it close a cycle. The
    // links found are those the objects' VisitOwned lists.
    void NoteOwned(StreamLink& owner, const Object* target, std::function<void()> drop);

    // ---- Used by the classes' Register: false when the object was registered already. The
    // objects referred to wait in a work list, so a graph of any depth registers without
    // recursion, in the order of a walk that registers each object and then what it refers to.
    bool RegisterObject(Object* object);
    void RegisterRef(Object* object) { if (object) m_refs.push_back(object); }
    template <class T>
    void RegisterRef(const Pointer<T>& ref) { RegisterRef(ref.Get()); }

    // ---- Used by the classes' Save.
    void Write(std::int32_t value);
    void Write(std::uint32_t value);
    void Write(float value);
    void Write(std::uint8_t value);
    void Write(std::int16_t value);
    void Write(const Vector2& v) { Write(v.x), Write(v.y); }
    void Write(const Vector3& v) { Write(v.x), Write(v.y), Write(v.z); }
    void Write(const ColorRGB& c) { Write(c.r), Write(c.g), Write(c.b); }
    void Write(const Quaternion& q) { Write(q.w), Write(q.x), Write(q.y), Write(q.z); }
    // A flag or a character would silently go out as an int32: say the width.
    void Write(bool) = delete;
    void Write(char) = delete;
    void WriteBytes(const void* data, std::size_t count);
    template <class T, std::size_t N>
    void Write(const T (&values)[N]) { for (const T& v : values) Write(v); }
    void WriteString(std::string_view text);
    void WriteString(const char* text) { WriteString(text ? std::string_view(text) : std::string_view()); }
    // A reference as its stream-local id: 0 for null or an object outside the graph.
    void WriteLink(const Object* object);
    template <class T>
    void WriteLink(const Pointer<T>& ref) { WriteLink(ref.Get()); }

    // Disk size of a string field.
    static std::int32_t StringSize(std::string_view text) { return 4 + static_cast<std::int32_t>(text.size()); }
    static std::int32_t StringSize(const char* text) { return text ? StringSize(std::string_view(text)) : 4; }

private:
    bool LoadRecord();
    void RegisterGraph();
    void EndTraversal();
    // Registers the graph, calls `visit` on each object in registration order, then ends the walk.
    template <class Visit>
    void VisitGraph(Visit visit);
    void EndLoad();
    void DropCycles();
    void DropOwned(StreamLink& owner, const Object* target);
    bool ReadRaw(void* out, std::size_t count);
    std::uint32_t GetStreamId(const Object* object) const;

    std::int32_t m_major = -1;
    std::int32_t m_minor = -1;
    std::vector<Pointer<Object>> m_topLevel;

    // Saving and walking: registered objects with their index in the ordered list.
    std::unordered_map<const Object*, std::uint32_t> m_registered;
    std::vector<Object*> m_ordered;
    Object* m_registering = nullptr;  // the object whose Register runs
    std::vector<Object*> m_refs;      // what it referred to
    std::vector<Object*> m_work;      // what waits to be registered, next last

    // Loading: old id -> link, hashed for the lookups of every link; the link pass takes the ids
    // in ascending order. The links own the new objects until the link pass ends.
    std::unordered_map<std::uint32_t, StreamLink*> m_linkMap;
    std::vector<std::unique_ptr<StreamLink>> m_links;
    struct OwnedLink {
        const Object* target;
        std::function<void()> drop;
        std::uint32_t next;  // the owner's next record, index + 1
    };
    std::vector<OwnedLink> m_owned;

    const std::uint8_t* m_in = nullptr;
    std::size_t m_size = 0;
    std::size_t m_pos = 0;
    bool m_failed = false;
    std::vector<std::uint8_t>* m_out = nullptr;
};

}  // namespace Vesk
