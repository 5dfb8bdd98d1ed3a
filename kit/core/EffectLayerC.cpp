/*
 * Saves and loads one layer: a header chunk with its name, flags and segments, then one chunk for
 * each effect. An effect's chunk begins with its class key, which load needs before it can have
 * the registry make the object that reads the remaining data. An effect that cannot be made is
 * reported to the reader and leaves a null entry, so code that walks m_effects has to check for
 * null.
 */
#include "kit/core/EffectLayerC.h"

#include "kit/core/ChunkLoop.h"
#include "kit/core/ChunkReaderC.h"
#include "kit/core/ChunkWriterC.h"
#include "kit/core/EffectPluginC.h"
#include "kit/core/NamedPart.h"
#include "kit/core/PluginRegistryC.h"

#include <cstdio>

namespace {

constexpr uint32_t CHUNK_HEADER = 0x2210;
constexpr uint32_t CHUNK_EFFECT = 0x2220;
constexpr uint32_t VERSION = 1;

// A class that is not there, or not an effect, leaves an empty place: the show skips it.
EffectPluginC* create_effect(ChunkReaderC* reader, ClassKeyC id)
{
    PluginRegistryC* factory = reader->get_factory();
    // With no factory, the effect is treated just like one of an unknown class.
    PluginObjectC* object = factory ? factory->create_instance(id) : nullptr;
    auto* effect = dynamic_cast<EffectPluginC*>(object);
    if (effect == nullptr) {
        if (object != nullptr) {
            // The object exists but is no effect. Nothing else holds it, so it is released here.
            object->release();
        }
        // The message takes 59 characters with both words filled in, so it fits.
        char text[96];
        std::snprintf(text, sizeof text, "- Layer: Effect (0x%08x, 0x%08x) cannot be created.", id.get_a(), id.get_b());
        reader->add_error(text);
    }
    return effect;
}

} // namespace

EffectLayerC::~EffectLayerC()
{
    for (EffectPluginC* effect : m_effects) {
        if (effect != nullptr) {
            effect->release();
        }
    }
}

EffectPluginC* EffectLayerC::get_effect(int32_t i) const
{
    return i >= 0 && i < get_effect_count() ? m_effects[size_t(i)] : nullptr;
}

void EffectLayerC::add_effect(EffectPluginC* effect)
{
    m_effects.push_back(effect);
}

void EffectLayerC::set_name(const char* name)
{
    kit_detail::assign_name(m_name, name);
}

uint32_t EffectLayerC::save(ChunkWriterC* writer) const
{
    uint32_t result = writer->begin_chunk(CHUNK_HEADER, VERSION);
    result |= kit_detail::save_named_part(writer, m_name, m_flags, m_segments);
    result |= writer->end_chunk();
    for (EffectPluginC* effect : m_effects) {
        if (effect == nullptr) {
            continue;  // nothing to say about a class that was never there
        }
        ClassKeyC id = effect->get_class_id();
        result |= writer->begin_chunk(CHUNK_EFFECT, VERSION);
        // The key is written here and not by the effect, since the loader reads it before the
        // effect exists.
        result |= writer->write_u32(id.get_a());
        result |= writer->write_u32(id.get_b());
        result |= effect->save(writer);
        result |= writer->end_chunk();
    }
    return result;
}

uint32_t EffectLayerC::load(ChunkReaderC* reader)
{
    // Effects are appended to those already present, so load expects a fresh layer, which is what
    // CompositionC gives it.
    return read_chunks(reader, [&](uint32_t id, uint32_t version) -> uint32_t {
        if (version != VERSION) {
            return IO_OK;
        }
        if (id == CHUNK_HEADER) {
            return kit_detail::load_named_part(reader, m_name, m_flags, m_segments);
        }
        if (id == CHUNK_EFFECT) {
            uint32_t a = 0, b = 0;
            uint32_t result = reader->read_u32(a);
            result |= reader->read_u32(b);
            // Leaves before an effect is made from an incomplete key; no entry is added in that
            // case.
            if (reader->get_error() != IO_OK) {
                return reader->get_error();
            }
            EffectPluginC* effect = create_effect(reader, ClassKeyC(a, b));
            // Added even when null, so the effects after it keep their index, and added before
            // loading, so the layer already owns an effect whose load fails.
            m_effects.push_back(effect);
            // For a missing effect the rest of the chunk stays unread and the status of reading
            // the key is returned, so the layer goes on loading.
            return effect ? effect->load(reader) : result;
        }
        return IO_OK;
    });
}
