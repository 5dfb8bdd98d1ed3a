/*
 * Provides built-in scene classes as descriptors that create matching objects without behaviour of
 * their own. Each descriptor is a constant with static lifetime holding a plain function pointer,
 * and the getters at the end hand out its address. A created importable reads past its chunks,
 * while the effect saves and loads its base class's data inside one chunk.
 */
#include "kit/core/StockClasses.h"

#include "kit/core/ChunkLoop.h"
#include "kit/core/ChunkReaderC.h"
#include "kit/core/ChunkWriterC.h"
#include "kit/core/ClassDescC.h"
#include "kit/core/EffectPluginC.h"
#include "kit/core/ImageImportableC.h"

namespace {

// Importables with no data of their own: loading walks past whatever chunks they hold.
template <class Base, ClassKindC Kind>
class StockImportable : public Base
{
public:
    // The name is kept as a pointer, not copied, so it must outlive the object; the descriptors
    // below pass string literals.
    StockImportable(ClassKeyC id, const char* name) : m_id(id), m_name(name) {}
    // Passing the original on to Base makes this a clone; the id and name are repeated so that it
    // reports the same class.
    StockImportable(StockImportable* original) : Base(original), m_id(original->m_id), m_name(original->m_name) {}

    PluginObjectC* create() override { return new StockImportable(m_id, m_name); }
    EditableC* create_from(EditableC*) override { return new StockImportable(this); }
    uint32_t load(ChunkReaderC* reader) override
    {
        // The callback reads nothing and accepts each chunk, so unknown content does not make
        // loading fail.
        return read_chunks(reader, [](uint32_t, uint32_t) { return IO_OK; });
    }
    ClassKindC get_class_kind() const override { return Kind; }
    ClassKeyC get_class_id() const override { return m_id; }
    const char* get_class_name() const override { return m_name; }

private:
    ClassKeyC m_id;
    const char* m_name;
};

using StockScene = StockImportable<ImportableC, CLASS_KIND_IMPORTABLE>;
using StockSceneToImage = StockImportable<ImageImportableC, CLASS_KIND_IMAGE_IMPORTABLE>;

// save and load must agree on this id and on version 1, or the effect's base data is passed over.
constexpr uint32_t CHUNK_BASE = 0x1000;

class StockSceneEffect : public EffectPluginC
{
public:
    StockSceneEffect() = default;
    explicit StockSceneEffect(StockSceneEffect* original) : EffectPluginC(original) {}

    PluginObjectC* create() override { return new StockSceneEffect(); }
    EditableC* create_from(EditableC*) override { return new StockSceneEffect(this); }
    uint32_t save(ChunkWriterC* writer) override
    {
        uint32_t result = writer->begin_chunk(CHUNK_BASE, 1);
        // The base result is held until end_chunk has run, so the chunk is closed even when the
        // base fails to save.
        result |= EffectPluginC::save(writer);
        return result | writer->end_chunk();
    }
    uint32_t load(ChunkReaderC* reader) override
    {
        return read_chunks(reader, [&](uint32_t id, uint32_t version) {
            // Chunks with another id or version count as success and are left unread.
            return id == CHUNK_BASE && version == 1 ? EffectPluginC::load(reader) : IO_OK;
        });
    }
    ClassKeyC get_class_id() const override { return STOCK_SCENE_EFFECT_CLASS_ID; }
    const char* get_class_name() const override { return "Scene Effect"; }
};

// Answers class queries from values given at construction. Creation goes through a function
// pointer, so one descriptor type serves unrelated object classes.
class StockDesc : public PluginClass::ClassDescC
{
public:
    using Maker = PluginObjectC* (*)();
    constexpr StockDesc(int32_t type, ClassKeyC id, ClassKindC kind, const char* name, Maker make)
        : m_type(type), m_id(id), m_kind(kind), m_name(name), m_make(make)
    {
    }

    PluginObjectC* create() const override { return m_make(); }
    int32_t get_class_type() const override { return m_type; }
    ClassKeyC get_class_id() const override { return m_id; }
    ClassKindC get_class_kind() const override { return m_kind; }
    const char* get_name() const override { return m_name; }
    const char* get_description() const override { return m_name; }
    int32_t get_required_device_count() const override { return 1; }
    // Index 0 is the one required device; other indices, negative ones included, give a default
    // key.
    ClassKeyC get_required_device(int32_t i) const override { return i == 0 ? OPENGL_DEVICE_CLASS_ID : ClassKeyC(); }

private:
    int32_t m_type;
    ClassKeyC m_id;
    ClassKindC m_kind;
    const char* m_name;
    Maker m_make;
};

// The id and name are given twice, to the descriptor and to the object, and must agree so that an
// object reports the class it was created by. The cast gives the lambda the exact return type
// Maker needs; without it the lambda would not convert to the function pointer.
const StockDesc g_scene_desc(PluginClass::CLASS_TYPE_IMPORTER, STOCK_SCENE_CLASS_ID, CLASS_KIND_IMPORTABLE, "Scene",
                             [] { return static_cast<PluginObjectC*>(new StockScene(STOCK_SCENE_CLASS_ID, "Scene")); });
const StockDesc g_scene_to_image_desc(
    PluginClass::CLASS_TYPE_IMPORTER, STOCK_SCENE_TO_IMAGE_CLASS_ID, CLASS_KIND_IMAGE_IMPORTABLE, "Scene to Image",
    [] { return static_cast<PluginObjectC*>(new StockSceneToImage(STOCK_SCENE_TO_IMAGE_CLASS_ID, "Scene to Image")); });
// The effect's class returns its own id and name, so its maker passes neither.
const StockDesc g_scene_effect_desc(PluginClass::CLASS_TYPE_EFFECT, STOCK_SCENE_EFFECT_CLASS_ID, CLASS_KIND_EFFECT,
                                    "Scene Effect",
                                    [] { return static_cast<PluginObjectC*>(new StockSceneEffect()); });

} // namespace

// The object is static and stays owned here; callers must not delete it.
const PluginClass::ClassDescC* get_stock_scene_desc() { return &g_scene_desc; }
const PluginClass::ClassDescC* get_stock_scene_to_image_desc() { return &g_scene_to_image_desc; }
const PluginClass::ClassDescC* get_stock_scene_effect_desc() { return &g_scene_effect_desc; }
