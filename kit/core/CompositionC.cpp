/*
 * Saves and loads a composition as one header chunk followed by one chunk for each layer, and
 * manages the layers it owns. save and load mirror each other: the header fields carry no tags, so
 * both must handle them in the same order. Each layer's content is left to EffectLayerC, which
 * works inside the layer chunk opened here. Loading frees the layers held before, so pointers from
 * get_layer do not outlive it.
 */
#include "kit/core/CompositionC.h"

#include "kit/core/ChunkLoop.h"
#include "kit/core/ChunkReaderC.h"
#include "kit/core/ChunkWriterC.h"
#include "kit/core/EffectLayerC.h"
#include "kit/core/NamedPart.h"

namespace {

constexpr uint32_t CHUNK_HEADER = 0x2100;
constexpr uint32_t CHUNK_LAYER = 0x2200;
constexpr uint32_t VERSION = 1;

} // namespace

CompositionC::CompositionC() = default;

// Defined here, where EffectLayerC is a complete type and can be deleted.
CompositionC::~CompositionC()
{
    clear_layers();
}

void CompositionC::clear_layers()
{
    for (EffectLayerC* layer : m_layers) {
        delete layer;
    }
    m_layers.clear();
}

void CompositionC::set_size(int32_t width, int32_t height)
{
    m_width = width;
    m_height = height;
}

void CompositionC::set_tempo(double bpm, int32_t timing_a, int32_t timing_b)
{
    m_bpm = bpm;
    m_timing_a = timing_a;
    m_timing_b = timing_b;
}

void CompositionC::set_name(const char* name)
{
    kit_detail::assign_name(m_name, name);
}

EffectLayerC* CompositionC::get_layer(int32_t i) const
{
    return i >= 0 && i < get_layer_count() ? m_layers[size_t(i)] : nullptr;
}

void CompositionC::add_layer(EffectLayerC* layer)
{
    m_layers.push_back(layer);
}

uint32_t CompositionC::save(ChunkWriterC* writer)
{
    uint32_t result = writer->begin_chunk(CHUNK_HEADER, VERSION);
    result |= writer->write_i32(m_width);
    result |= writer->write_i32(m_height);
    result |= writer->write_f64(m_bpm);
    result |= writer->write_i32(m_timing_a);
    result |= writer->write_i32(m_timing_b);
    result |= writer->write_i32(m_length);
    // Four floats in the order r, g, b, a; load reads them back in the same order.
    for (float c : {m_background.r, m_background.g, m_background.b, m_background.a}) {
        result |= writer->write_f32(c);
    }
    result |= writer->write_str(m_name.c_str());
    result |= writer->end_chunk();
    for (const EffectLayerC* layer : m_layers) {
        result |= writer->begin_chunk(CHUNK_LAYER, VERSION);
        // A null layer still gets its chunk, only empty, so later layers keep their index. With
        // layers A, null, B, load makes three layers and B is again number 2, while the middle one
        // comes back as an empty layer.
        if (layer != nullptr) {
            result |= layer->save(writer);
        }
        result |= writer->end_chunk();
    }
    return result;
}

uint32_t CompositionC::load(ChunkReaderC* reader)
{
    return load(reader, 0);
}

uint32_t CompositionC::load(ChunkReaderC* reader, uint32_t)
{
    // Without this, loading into a used composition would append to its old layers.
    clear_layers();
    return read_chunks(reader, [&](uint32_t id, uint32_t version) -> uint32_t {
        // A chunk of another version is passed over without stopping the load, and what it would
        // have set keeps its value.
        if (version != VERSION) {
            return IO_OK;
        }
        if (id == CHUNK_HEADER) {
            // A short read makes the status sticky, so one check after the fields is enough.
            reader->read_i32(m_width);
            reader->read_i32(m_height);
            reader->read_f64(m_bpm);
            reader->read_i32(m_timing_a);
            reader->read_i32(m_timing_b);
            reader->read_i32(m_length);
            for (float* c : {&m_background.r, &m_background.g, &m_background.b, &m_background.a}) {
                reader->read_f32(*c);
            }
            return reader->get_error() != IO_OK ? reader->get_error() : kit_detail::read_name(reader, m_name);
        }
        if (id == CHUNK_LAYER) {
            auto* layer = new EffectLayerC();
            // Added before it is loaded, so that a layer whose load fails is already owned and
            // gets freed with the rest.
            m_layers.push_back(layer);
            return layer->load(reader);
        }
        return IO_OK;
    });
}
