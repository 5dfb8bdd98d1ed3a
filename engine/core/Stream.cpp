/*
 * Turns a graph of linked objects into a flat run of bytes and back, and runs per-object passes
 * over the same graph. Saving and the passes first walk the graph from the top-level objects,
 * which fixes an order and gives each registered object an id; references are written as those
 * ids. Loading creates the objects record by record, keeping references as ids, and resolves them
 * once every record is read. It then drops ownership cycles and lets the objects finish. One
 * failed read or broken rule marks the whole load as failed, and a failed load leaves no top-level
 * objects.
 */
#include "engine/core/Stream.h"

#include "engine/core/Controller.h"
#include "engine/core/FactoryMap.h"
#include "engine/core/Spatial.h"
#include "kit/core/ChunkReaderC.h"
#include "kit/core/ChunkWriterC.h"
#include "platform/ReadWholeFile.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

namespace Vesk {

static_assert(std::endian::native == std::endian::little, "the stream is read and written in place");

Stream::Stream() = default;

Stream::~Stream()
{
    EndLoad();
    Clear();
}

// Refuses null and an object already in the list, so RegisterGraph gets no null root and each
// top-level object gets one marker when saved.
bool Stream::Insert(Object* object)
{
    if (!object) return false;
    if (std::find(m_topLevel.begin(), m_topLevel.end(), object) != m_topLevel.end()) return false;
    m_topLevel.emplace_back(object);
    return true;
}

void Stream::Clear() { m_topLevel.clear(); }

Object* Stream::GetObjectAt(std::int32_t index) const
{
    return index < 0 || index >= GetObjectCount() ? nullptr : m_topLevel[index].Get();
}

// ---------------------------------------------------------------- traversal

// A Register that calls another object's Register directly queues that object like a reference,
// so the order is the same as if the call had run there.
bool Stream::RegisterObject(Object* object)
{
    // Only the object that RegisterGraph is visiting may enter itself here. For another object the
    // result is false although it may be new: its own turn comes when it is taken off the work
    // stack.
    if (object != m_registering) {
        RegisterRef(object);
        return false;
    }
    auto [it, added] = m_registered.try_emplace(object, static_cast<std::uint32_t>(m_ordered.size()));
    if (added) m_ordered.push_back(object);
    return added;
}

// Walks depth first with a stack of its own, so a deep graph costs no call depth. If A refers to B
// and C, then A is registered first, then B with all it leads to, then C.
void Stream::RegisterGraph()
{
    EndTraversal();
    for (const Pointer<Object>& root : m_topLevel) {
        m_work.push_back(root.Get());
        while (!m_work.empty()) {
            Object* object = m_work.back();
            m_work.pop_back();
            // An object that several others refer to can wait on the stack more than once. The
            // first visit registers it and later ones stop here, which also ends the walk on a
            // cycle.
            if (m_registered.count(object)) continue;
            m_registering = object;
            object->Register(*this);
            m_registering = nullptr;
            // Pushed in reverse because the stack is taken from the back: references B, C go on as
            // C, B, so B is visited next.
            m_work.insert(m_work.end(), m_refs.rbegin(), m_refs.rend());  // the first reference next
            m_refs.clear();
        }
    }
}

// The ids are gone after this, and GetStreamId gives 0 for every object, so a save must finish
// writing its links first.
void Stream::EndTraversal()
{
    m_registered.clear();
    m_ordered.clear();
}

std::uint32_t Stream::GetStreamId(const Object* object) const
{
    if (!object) return 0;
    auto it = m_registered.find(object);
    // The id is the position plus one, so the first object has id 1 and 0 stays free for null. An
    // object that was not registered also gives 0 and is written as no link.
    return it == m_registered.end() ? 0 : it->second + 1;
}

template <class Visit>
void Stream::VisitGraph(Visit visit)
{
    RegisterGraph();
    // Runs after the whole graph is registered. The visitor must not start another traversal on
    // this stream, since that would clear the list being walked here.
    for (Object* object : m_ordered) visit(*object);
    EndTraversal();
}

std::int32_t Stream::GetDiskUsed()
{
    std::int32_t total = 0;
    VisitGraph([&](Object& object) { total += object.GetDiskUsed(); });
    return total;
}

std::int32_t Stream::GetMemoryUsed()
{
    std::int32_t total = 0;
    VisitGraph([&](Object& object) { total += object.GetMemoryUsed(); });
    return total;
}

std::int32_t Stream::InitDudaStates(DudaRenderContext* host)
{
    std::int32_t result = 0;
    VisitGraph([&](Object& object) { result |= object.InitDudaState(host); });
    return result;
}

std::int32_t Stream::ExposeParams(DudaRenderContext* host)
{
    std::int32_t result = 0;
    VisitGraph([&](Object& object) { result |= object.ExposeParams(host); });
    return result;
}

void Stream::ExposeFileParams(DudaRenderContext* host)
{
    VisitGraph([&](Object& object) { object.ExposeFileParams(host); });
}

// Chunk i belongs to object i of the ordered list, so a loaded graph must register in the order
// it was saved in.
std::int32_t Stream::SaveDudaStates(ChunkWriterC& writer)
{
    RegisterGraph();
    std::uint32_t result = 0;
    for (std::size_t i = 0; i < m_ordered.size(); ++i) {
        writer.begin_chunk(static_cast<std::uint32_t>(i), kDudaChunkVersion);
        // The type name goes first in the chunk so that loading can check that the object at this
        // position is still of the same type.
        result |= writer.write_str(m_ordered[i]->GetType().GetName());
        result |= static_cast<std::uint32_t>(m_ordered[i]->SaveDudaState(writer));
        writer.end_chunk();
    }
    EndTraversal();
    return static_cast<std::int32_t>(result);
}

std::int32_t Stream::LoadDudaStates(ChunkReaderC& reader)
{
    RegisterGraph();
    std::uint32_t code;
    // The result is the code that stopped the loop, so this method never returns IO_OK, even when
    // every chunk was applied.
    while ((code = reader.open_chunk()) == IO_OK) {
        const std::uint32_t index = reader.get_chunk_id();
        char stored[1024];
        const std::uint32_t nameResult = reader.read_str(stored, sizeof stored);
        std::string name = nameResult == IO_OK ? stored : "";
        ApplyRenames(name);
        if (index < m_ordered.size() && name == m_ordered[index]->GetType().GetNameView()) {
            const std::uint32_t combined = nameResult | static_cast<std::uint32_t>(m_ordered[index]->LoadDudaState(reader));
            // Closed before the result is examined, so the reader has left the chunk on the
            // failing path too.
            reader.close_chunk();
            // IO_END is accepted here: an object may run into the end of its chunk without ending
            // the whole pass.
            if (combined != IO_OK && combined != IO_END) {
                code = combined;
                break;
            }
        } else {
            reader.close_chunk();  // another object's chunk, or none of ours: skipped
        }
    }
    EndTraversal();
    return static_cast<std::int32_t>(code);
}

// ---------------------------------------------------------------- saving

bool Stream::SaveToMemory(std::vector<std::uint8_t>& buffer)
{
    RegisterGraph();
    // WriteString puts a 4-byte length before the text, so 13 bytes per marker leaves 9 for its
    // characters; two top-level objects add 26. The sum must match to the byte, or the save is
    // rejected below.
    std::size_t expected = 13 * m_topLevel.size();
    for (Object* object : m_ordered) expected += static_cast<std::size_t>(object->GetDiskUsed());
    std::unordered_set<const Object*> top;
    for (const Pointer<Object>& object : m_topLevel) top.insert(object.Get());

    buffer.clear();
    buffer.reserve(expected);
    m_out = &buffer;
    for (Object* object : m_ordered) {
        // The marker is a string of its own before the object's record, which is how LoadRecord
        // tells a top-level object from one that is only referred to.
        if (top.count(object)) WriteString(kTopLevelMarker);
        object->Save(*this);
    }
    m_out = nullptr;
    EndTraversal();
    // A class whose disk size disagrees with what it writes would corrupt a saved scene.
    if (buffer.size() != expected) {
        buffer.clear();
        return false;
    }
    return true;
}

void Stream::WriteBytes(const void* data, std::size_t count)
{
    // Outside SaveToMemory there is no target buffer, and writes do nothing.
    if (!m_out || count == 0) return;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    m_out->insert(m_out->end(), bytes, bytes + count);
}

void Stream::Write(std::int32_t value) { WriteBytes(&value, sizeof value); }
void Stream::Write(std::uint32_t value) { WriteBytes(&value, sizeof value); }
void Stream::Write(float value) { WriteBytes(&value, sizeof value); }
void Stream::Write(std::uint8_t value) { WriteBytes(&value, sizeof value); }
void Stream::Write(std::int16_t value) { WriteBytes(&value, sizeof value); }

// The length comes first and no terminator follows: "abc" takes 7 bytes.
void Stream::WriteString(std::string_view text)
{
    Write(static_cast<std::int32_t>(text.size()));
    WriteBytes(text.data(), text.size());
}

void Stream::WriteLink(const Object* object) { Write(GetStreamId(object)); }

// ---------------------------------------------------------------- loading

void Stream::ApplyRenames(std::string& typeName)
{
    // The prefix is changed first because the exact names below are compared in their new form:
    // MgcSmartVector3DataContainer passes through both steps and becomes
    // WmlSmartVector3fDataContainer.
    if (typeName.size() > 2 && typeName.compare(0, 3, "Mgc") == 0) typeName.replace(0, 3, "Wml");
    if (typeName == "WmlSmartVector3DataContainer") typeName = "WmlSmartVector3fDataContainer";
    if (typeName == "WmlSmartVector2DataContainer") typeName = "WmlSmartVector2fDataContainer";
}

void Stream::ParseHeaderVersion(const std::uint8_t* header, std::int32_t& major, std::int32_t& minor)
{
    major = minor = -1;
    // Reads up to byte 20, so the caller must have checked the length. On a mismatch both numbers
    // stay -1, which LoadFromFile refuses.
    if (std::memcmp(header, kFileHeader.data(), 16) != 0 || header[20] != 0) return;
    char text[5] = {};
    std::memcpy(text, header + 16, 4);
    int a = 0, b = 0;
    // One digit, a point and up to two digits: "1.06" gives major 1 and minor 6.
    if (std::sscanf(text, "%1d.%2d", &a, &b) == 2) {
        major = a;
        minor = b;
    }
}

bool Stream::LoadFromFile(const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    if (!platform::ReadWholeFile(path.c_str(), bytes)) return false;
    // The upper limit is there because LoadFromMemory takes offset and size as 32-bit signed
    // values.
    if (bytes.size() < kFileHeaderSize || bytes.size() > static_cast<std::size_t>(INT32_MAX)) return false;
    std::int32_t major, minor;
    ParseHeaderVersion(bytes.data(), major, minor);
    if (major < 1 || major > 9 || minor < 0 || minor > 99) return false;
    // Set before the call: a load that starts past the header keeps the version it finds in the
    // stream.
    m_major = major;
    m_minor = minor;
    return LoadFromMemory(kFileHeaderSize, static_cast<std::int32_t>(bytes.size()), bytes.data());
}

bool Stream::LoadFromMemory(std::int32_t startOffset, std::int32_t size, const std::uint8_t* bytes)
{
    // The previous scene goes first, so the stream is empty even when the arguments are refused
    // below.
    Clear();
    EndLoad();
    // The memory form starts at 0 and is version 1.6; a read further in keeps the version the
    // stream has (a scene file's, or none).
    if (startOffset == 0) {
        m_major = 1;
        m_minor = 6;
    }
    if (startOffset < 0 || size < startOffset || (!bytes && size > 0)) return false;

    m_in = bytes;
    m_size = static_cast<std::size_t>(size);
    m_pos = static_cast<std::size_t>(startOffset);
    m_failed = false;
    bool loaded = true;
    while (loaded && m_pos < m_size) loaded = LoadRecord();
    // The bytes are used up before linking starts. With size and position at 0, a Link that tries
    // to read data fails and so fails the load.
    m_in = nullptr;
    m_size = m_pos = 0;
    if (loaded) {
        // Sorted by saved id, so the same data links its objects in the same order each time.
        std::vector<std::pair<std::uint32_t, StreamLink*>> byId(m_linkMap.begin(), m_linkMap.end());
        std::sort(byId.begin(), byId.end());
        std::vector<Object*> loadedObjects;
        for (auto& [oldId, link] : byId) {
            // Every object exists by now, so a reference may point to one that came later in the
            // stream.
            link->GetObject()->Link(*this, *link);
            loadedObjects.push_back(link->GetObject());
        }
        // Comes before AfterLink and the depth check, so both work on a graph whose ownership
        // cycles have been cut.
        DropCycles();
        Controller::DropUnlistedBackLinks(loadedObjects);
        for (Object* object : loadedObjects) object->AfterLink();
        // A link that finds what it needs missing fails the whole load.
        loaded = !m_failed && Spatial::DepthsWithinLimit(loadedObjects);
    }
    if (!loaded) Clear();  // a failed load is no scene; the links free what was read
    EndLoad();
    return loaded;
}

bool Stream::LoadRecord()
{
    std::string typeName;
    if (!ReadString(typeName)) return false;
    bool topLevel = typeName == kTopLevelMarker;
    if (topLevel && !ReadString(typeName)) return false;
    ApplyRenames(typeName);
    const FactoryEntry* entry = FindFactory(typeName);
    // An unknown type fails the load and is not skipped, because nothing read so far tells where
    // its record ends.
    if (!entry || !entry->load) return false;
    Object* object = entry->load(*this);
    if (m_failed || !object) return false;
    if (topLevel) Insert(object);
    return true;
}

void Stream::EndLoad()
{
    // Drop callbacks that were not needed are discarded without being called.
    m_owned.clear();
    m_linkMap.clear();
    m_links.clear();
    EndTraversal();
}

StreamLink& Stream::CreateLink(Object* object)
{
    // Each link is allocated separately, so its address, which the id map keeps, holds while the
    // list grows.
    m_links.push_back(std::make_unique<StreamLink>(object));
    return *m_links.back();
}

void Stream::RecordLink(std::uint32_t oldId, StreamLink& link)
{
    // Id 0 is "none" to every reference; a repeated id would leave one of its objects unlinked.
    if (m_failed || oldId == 0 || !m_linkMap.try_emplace(oldId, &link).second) Fail();
}

Object* Stream::Find(std::uint32_t oldId) const
{
    auto it = m_linkMap.find(oldId);
    return it == m_linkMap.end() ? nullptr : it->second->GetObject();
}

void Stream::NoteOwned(StreamLink& owner, const Object* target, std::function<void()> drop)
{
    // The records of all owners share one vector, and each owner's form a chain of 1-based indices
    // with 0 as its end. If an owner notes records 1 and 3 and another notes 2, record 1 points to
    // 3. Indices stay valid when the vector grows, where pointers would not.
    m_owned.push_back({target, std::move(drop), 0});
    const auto record = static_cast<std::uint32_t>(m_owned.size());
    if (owner.m_lastOwned) m_owned[owner.m_lastOwned - 1].next = record;
    else owner.m_firstOwned = record;
    owner.m_lastOwned = record;
}

void Stream::DropOwned(StreamLink& owner, const Object* target)
{
    for (std::uint32_t r = owner.m_firstOwned; r; r = m_owned[r - 1].next) {
        OwnedLink& owned = m_owned[r - 1];
        // Every link from this owner to the target is dropped, not just the first. The callback is
        // emptied as it is taken, so meeting the same target again does nothing.
        if (owned.target == target && owned.drop) std::exchange(owned.drop, nullptr)();
    }
}

// One depth-first walk over the counted links of the whole load, from the top-level objects
// first: a link to an object on the walk's own path closes a cycle and is dropped. Each object
// and link is met once, where a check at every link would walk what its target owns.
void Stream::DropCycles()
{
    enum : std::uint8_t { kUnwalked, kOnPath, kDone };
    std::unordered_map<const Object*, StreamLink*> links;
    links.reserve(m_links.size());
    for (const auto& link : m_links) links.emplace(link->GetObject(), link.get());
    struct Step {
        StreamLink* link;
        // The steps share one vector: a step's targets are the range from first to end, and those
        // of deeper steps lie after it.
        std::size_t first, next, end;  // its targets in `targets`
    };
    std::vector<Step> path;
    std::vector<const Object*> targets;
    auto enter = [&](StreamLink& link) {
        link.m_walk = kOnPath;
        const std::size_t first = targets.size();
        // The targets are copied out first, so dropping a link during the walk does not disturb a
        // list being iterated.
        link.GetObject()->VisitOwned([&](const Object* target) { if (target) targets.push_back(target); });
        path.push_back({&link, first, first, targets.size()});
    };
    auto walkFrom = [&](StreamLink& root) {
        if (root.m_walk != kUnwalked) return;
        enter(root);
        while (!path.empty()) {
            Step& step = path.back();
            if (step.next == step.end) {
                step.link->m_walk = kDone;
                // Deeper steps have already removed their ranges, so this step's targets are the
                // last ones in the vector.
                targets.resize(step.first);
                path.pop_back();
                continue;
            }
            // Advanced before enter is called, which may move the steps in memory; the reference
            // to this step must not be used after that.
            const Object* target = targets[step.next++];
            auto found = links.find(target);
            if (found == links.end()) continue;  // made outside this load: it links to none of it
            // If A owns B and B owns A, a walk from A finds A on the path while at B and drops B's
            // link; A keeps B. A target already done is merely shared and its link stays.
            if (found->second->m_walk == kOnPath) DropOwned(*step.link, target);
            else if (found->second->m_walk == kUnwalked) enter(*found->second);
        }
    };
    for (const Pointer<Object>& object : m_topLevel)
        if (auto found = links.find(object.Get()); found != links.end()) walkFrom(*found->second);
    // Then the objects no top-level object leads to, whose cycles would otherwise keep them alive
    // after the links are released.
    for (const auto& link : m_links) walkFrom(*link);
}

bool Stream::ReadRaw(void* out, std::size_t count)
{
    // The position never passes the size, so the subtraction cannot wrap: with size 10 and
    // position 8, a read of 4 fails against the 2 left. After one failure every later read fails
    // too, with its output zeroed.
    if (m_failed || count > m_size - m_pos) {
        m_failed = true;
        if (count) std::memset(out, 0, count);  // an empty container reads into no buffer
        return false;
    }
    if (count) std::memcpy(out, m_in + m_pos, count);
    m_pos += count;
    return true;
}

bool Stream::ReadBytes(void* out, std::size_t count) { return ReadRaw(out, count); }
bool Stream::Read(std::int32_t& value) { return ReadRaw(&value, sizeof value); }
bool Stream::Read(std::uint32_t& value) { return ReadRaw(&value, sizeof value); }
bool Stream::Read(float& value) { return ReadRaw(&value, sizeof value); }
bool Stream::Read(std::uint8_t& value) { return ReadRaw(&value, sizeof value); }
bool Stream::Read(std::int16_t& value) { return ReadRaw(&value, sizeof value); }

bool Stream::ReadString(std::string& text)
{
    text.clear();
    std::int32_t length = 0;
    if (!Read(length)) return false;
    // A zero or negative length gives an empty string and counts as success.
    if (length < 1) return true;
    // Checked before the text is assigned, so a damaged length cannot ask for a huge allocation.
    if (static_cast<std::size_t>(length) > BytesLeft()) {
        Fail();
        return false;
    }
    text.assign(reinterpret_cast<const char*>(m_in + m_pos), static_cast<std::size_t>(length));
    m_pos += static_cast<std::size_t>(length);
    return true;
}

bool Stream::ReadCount(std::int32_t& count, std::size_t elementSize)
{
    if (!Read(count)) return false;
    // Dividing avoids an overflowing product: 100 bytes left and 12-byte elements allow at most 8.
    // An element size of 0 checks only the sign. On failure the count is 0, so a loop over it does
    // nothing.
    if (count < 0 || (elementSize && static_cast<std::size_t>(count) > BytesLeft() / elementSize)) {
        count = 0;
        Fail();
        return false;
    }
    return true;
}

bool Stream::ReadLink(StreamLink& link)
{
    std::uint32_t id = 0;
    if (!Read(id)) return false;
    // Only the id is kept, since the object it names may not have been read yet.
    link.AppendId(id);
    return true;
}

}  // namespace Vesk
