/*
 * Supplies small plug-in classes and their descriptors, so that a test can save and load a
 * document and then see what reached each object. A descriptor's create makes the object, whose
 * load reads back the chunks its save wrote. The importer and the effect then report each
 * initialize call through two shared lists, one of text and one of arguments. Those lists last as
 * long as the process, so a test must clear them before it counts entries.
 */
#pragma once

#include "kit/core/ChunkLoop.h"
#include "kit/core/ChunkReaderC.h"
#include "kit/core/ChunkWriterC.h"
#include "kit/core/ClassDescC.h"
#include "kit/core/DeviceDriverC.h"
#include "kit/core/EffectPluginC.h"
#include "kit/core/ImportableC.h"
#include "kit/core/TimeBaseC.h"

#include <string>
#include <vector>

// Classes a test document can name, with just enough behaviour to show what the loader did.

constexpr ClassKeyC FAKE_IMPORTER_ID(0x11110000, 0x00000001);
constexpr ClassKeyC FAKE_EFFECT_ID(0x11110000, 0x00000002);
constexpr ClassKeyC FAKE_DRIVER_ID(0x11110000, 0x00000003);

// Everything the fakes were asked to do, in order.
inline std::vector<std::string>& fake_log()
{
    static std::vector<std::string> log;
    return log;
}

// What each initialize was handed: the device set and the time base's ticks per second.
struct FakeInitArgs
{
    // Held as received and not owned; compare it only while the device set is known to live.
    DeviceSetC* devices;
    double ticks_per_second;
};
inline std::vector<FakeInitArgs>& fake_init_args()
{
    static std::vector<FakeInitArgs> args;
    return args;
}

inline void record_init(DeviceSetC* devices, TimeBaseC* time_base)
{
    // A missing time base is recorded as -1.0, which a test can tell from a real rate.
    fake_init_args().push_back({devices, time_base ? time_base->get_ticks_per_second() : -1.0});
}

// An importer with an optional reference to another file of the document, by index.
class FakeImporter : public ImportableC
{
public:
    static constexpr uint32_t CHUNK_REF = 0x10;

    PluginObjectC* create() override { return new FakeImporter(); }
    EditableC* create_from(EditableC*) override { return new FakeImporter(); }
    uint32_t save(ChunkWriterC* writer) override
    {
        // Without a reference no chunk is written, so a later load never touches ref and its
        // marker value stays.
        if (ref_index == NO_REF) {
            return IO_OK;
        }
        // Results are OR-ed, so an error bit from any step survives while end_chunk still closes
        // the chunk.
        uint32_t result = writer->begin_chunk(CHUNK_REF, 1);
        result |= writer->write_i32(ref_index);
        return result | writer->end_chunk();
    }
    uint32_t load(ChunkReaderC* reader) override
    {
        return read_chunks(reader, [&](uint32_t id, uint32_t) {
            // Other chunks are passed over with IO_OK, so they don't fail the load.
            if (id != CHUNK_REF) {
                return IO_OK;
            }
            uint32_t result = reader->read_i32(ref_index);
            // The reader gets the address of ref, not a value: the handle is filled in later, from
            // the index just read. This object must therefore stay where it is until the patches
            // are applied.
            reader->add_file_patch(&ref, ref_index);
            return result;
        });
    }
    void initialize(int32_t reason, DeviceSetC* devices, TimeBaseC* time_base) override
    {
        record_init(devices, time_base);
        fake_log().push_back("importable " + std::to_string(reason));
    }
    ClassKindC get_class_kind() const override { return CLASS_KIND_IMPORTABLE; }
    ClassKeyC get_class_id() const override { return FAKE_IMPORTER_ID; }
    const char* get_class_name() const override { return "Fake Importer"; }

    // Only this value means no reference; any other, -1 included, is written to the document.
    static constexpr int32_t NO_REF = -1000;
    int32_t ref_index = NO_REF;
    FileHandleC* ref = reinterpret_cast<FileHandleC*>(uintptr_t(0xBAD));  // shows a slot left alone
};

class FakeEffect : public EffectPluginC
{
public:
    PluginObjectC* create() override { return new FakeEffect(); }
    EditableC* create_from(EditableC*) override { return new FakeEffect(); }
    uint32_t save(ChunkWriterC* writer) override
    {
        // The base class's data is nested inside one chunk of our own, and load has to open the
        // same chunk before it hands over to the base.
        uint32_t result = writer->begin_chunk(0x1000, 1);
        result |= EffectPluginC::save(writer);
        return result | writer->end_chunk();
    }
    uint32_t load(ChunkReaderC* reader) override
    {
        return read_chunks(reader, [&](uint32_t id, uint32_t version) {
            // Both id and version must match. A chunk 0x1000 of version 2 is skipped with IO_OK,
            // and the base's load is not called.
            return id == 0x1000 && version == 1 ? EffectPluginC::load(reader) : IO_OK;
        });
    }
    void initialize(int32_t reason, DeviceSetC* devices, TimeBaseC* time_base) override
    {
        record_init(devices, time_base);
        // The name is read at the time of the call, so an effect named "glow" initialized with
        // reason 1 logs "effect glow 1".
        fake_log().push_back(std::string("effect ") + get_name() + " " + std::to_string(reason));
    }
    ClassKeyC get_class_id() const override { return FAKE_EFFECT_ID; }
    const char* get_class_name() const override { return "Fake Effect"; }
};

// A device driver of any class and kind; the graphics device stand-in takes the OpenGL id.
class FakeDriver : public DeviceDriverC
{
public:
    FakeDriver(ClassKeyC id, ClassKindC kind) : m_id(id), m_kind(kind) {}
    // Passes on its own id and kind, so the new driver reports the same class as this one.
    PluginObjectC* create() override { return new FakeDriver(m_id, m_kind); }
    ClassKindC get_class_kind() const override { return m_kind; }
    ClassKeyC get_class_id() const override { return m_id; }

private:
    ClassKeyC m_id;
    ClassKindC m_kind;
};

// A descriptor whose create calls the given function. Make is deduced from the constructor's
// argument, because each lambda below has a type of its own.
template <class Make>
class FakeDesc : public PluginClass::ClassDescC
{
public:
    FakeDesc(ClassKeyC id, ClassKindC kind, Make make) : m_id(id), m_kind(kind), m_make(make) {}
    PluginObjectC* create() const override { return m_make(); }
    // Effects report class type 1, every other kind 2.
    int32_t get_class_type() const override { return m_kind == CLASS_KIND_EFFECT ? 1 : 2; }
    ClassKeyC get_class_id() const override { return m_id; }
    ClassKindC get_class_kind() const override { return m_kind; }
    const char* get_name() const override { return "fake"; }

private:
    ClassKeyC m_id;
    ClassKindC m_kind;
    Make m_make;
};

inline const PluginClass::ClassDescC* fake_importer_desc()
{
    // Built on the first call and kept until exit, so every call returns the same pointer and a
    // registry may hold it without owning it.
    static FakeDesc desc(FAKE_IMPORTER_ID, CLASS_KIND_IMPORTABLE, [] { return (PluginObjectC*)new FakeImporter(); });
    return &desc;
}

inline const PluginClass::ClassDescC* fake_effect_desc()
{
    static FakeDesc desc(FAKE_EFFECT_ID, CLASS_KIND_EFFECT, [] { return (PluginObjectC*)new FakeEffect(); });
    return &desc;
}

// The OpenGL device's class, as a headless stand-in.
inline const PluginClass::ClassDescC* fake_graphics_device_desc()
{
    // The id and kind are given twice, to the descriptor and to the driver it makes; keep the two
    // pairs equal.
    static FakeDesc desc(OPENGL_DEVICE_CLASS_ID, CLASS_KIND_GRAPHICS_DEVICE,
                         [] { return (PluginObjectC*)new FakeDriver(OPENGL_DEVICE_CLASS_ID, CLASS_KIND_GRAPHICS_DEVICE); });
    return &desc;
}

// A device that is not a graphics device.
inline const PluginClass::ClassDescC* fake_other_driver_desc()
{
    static FakeDesc desc(FAKE_DRIVER_ID, 0x3000005,
                         [] { return (PluginObjectC*)new FakeDriver(FAKE_DRIVER_ID, 0x3000005); });
    return &desc;
}
