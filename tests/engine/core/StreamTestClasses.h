/*
 * Supplies concrete classes that stream tests can build, save and load. Thing carries data of its
 * own and shows the full set of steps: Register collects what is reachable, Save writes it, Load
 * reads the same fields in the same order and keeps link ids, and Link turns those ids into
 * pointers once the records are read. The two controllers add no streamed data.
 * RegisterTestClasses has to run before a load that meets these types.
 */
#pragma once
// Small concrete classes over the abstract bases, for stream tests and the stream fuzzer.

#include "engine/core/Controller.h"
#include "engine/core/FactoryMap.h"
#include "engine/core/Stream.h"
#include "kit/core/ChunkReaderC.h"
#include "kit/core/ChunkWriterC.h"

#include <vector>

namespace Vesk::Fixture {

// Object part plus a counted list of int32 values, one owned child and two foundation values.
class Thing : public Object {
public:
    inline static constinit const TypeRecord TYPE{"TestThing", &Object::TYPE};
    const TypeRecord& GetType() const override { return TYPE; }

    void Load(Stream& stream, StreamLink& link) override
    {
        Object::Load(stream, link);
        std::int32_t count = 0;
        // The count sizes the vector next, so a bad one must be caught here: a negative value cast
        // to size_t would ask for a huge allocation. The 4 is the size of one value.
        stream.ReadCount(count, 4);
        values.assign(static_cast<std::size_t>(count), 0);
        for (std::int32_t& v : values) stream.Read(v);
        stream.ReadLink(link);
        stream.Read(position);
        stream.Read(rotation);
    }
    void Link(Stream& stream, StreamLink& link) override
    {
        Object::Link(stream, link);
        // The child stays null when its id has no record or when holding it would close a cycle.
        stream.LinkOwned(link, child, *this);
    }
    bool Register(Stream& stream) override
    {
        // False stops the walk here, so the child of an object already registered is not followed
        // again.
        if (!Object::Register(stream)) return false;
        stream.RegisterRef(child);
        return true;
    }
    void Save(Stream& stream) const override
    {
        Object::Save(stream);
        stream.Write(static_cast<std::int32_t>(values.size()));
        for (std::int32_t v : values) stream.Write(v);
        stream.WriteLink(child);
        stream.Write(position);
        stream.Write(rotation);
    }
    std::int32_t GetDiskUsed() const override
    {
        // The 8 is the count and the child link, 4 bytes each; 12 and 16 are the position and
        // rotation. Values {7} thus add 40 bytes to the Object part.
        return Object::GetDiskUsed() + 8 + 4 * static_cast<std::int32_t>(values.size()) + 12 + 16;
    }
    void VisitOwned(const std::function<void(const Object*)>& visit) const override
    {
        Object::VisitOwned(visit);
        if (child) visit(child.Get());
    }
    std::int32_t InitDudaState(DudaRenderContext*) override { return initResult; }
    std::int32_t SaveDudaState(ChunkWriterC& writer) override
    {
        return static_cast<std::int32_t>(writer.write_i32(dudaValue));
    }
    std::int32_t LoadDudaState(ChunkReaderC& reader) override
    {
        std::uint32_t code = reader.read_i32(dudaValue);
        // A read error takes precedence over loadResult, which a test sets to make the object fail
        // after its value has been read.
        return static_cast<std::int32_t>(code ? code : loadResult);
    }

    std::vector<std::int32_t> values;
    Pointer<Object> child;
    Vector3 position;
    Quaternion rotation;
    std::int32_t initResult = 0;
    std::int32_t dudaValue = 0;
    std::int32_t loadResult = 0;
};

class TestController : public Controller {
public:
    inline static constinit const TypeRecord TYPE{"TestController", &Controller::TYPE};
    const TypeRecord& GetType() const override { return TYPE; }
    bool Update(float) override { return false; }
};

// Drives a member by parameter id, as the scene plug-in's controllers do; the id is not streamed.
class TestParamController : public Controller {
public:
    inline static constinit const TypeRecord TYPE{"TestParamController", &Controller::TYPE};
    const TypeRecord& GetType() const override { return TYPE; }
    bool Update(float) override { return false; }
    bool DrivesParam(std::int32_t id) const override { return id == paramId; }
    std::int32_t paramId = 0;
};

inline void RegisterTestClasses()
{
    RegisterConcrete<Thing>();
    RegisterConcrete<TestController>();
    RegisterConcrete<TestParamController>();
}

}  // namespace Vesk::Fixture
