#include "kit/core/CompositionC.h"

#include "kit/core/ChunkLoop.h"
#include "kit/core/ChunkReaderC.h"
#include "kit/core/ChunkWriterC.h"
#include "kit/core/EffectLayerC.h"

namespace {

constexpr uint32_t CHUNK_HEADER = 0x2100;
constexpr uint32_t CHUNK_LAYER = 0x2200;
constexpr uint32_t VERSION = 1;
constexpr uint32_t NAME_CAPACITY = 256;

} // namespace

CompositionC::CompositionC() = default;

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
    m_name.assign(name ? name : "");
    if (m_name.size() >= NAME_CAPACITY) {
        m_name.resize(NAME_CAPACITY - 1);
    }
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
    for (float c : {m_background.r, m_background.g, m_background.b, m_background.a}) {
        result |= writer->write_f32(c);
    }
    result |= writer->write_str(m_name.c_str());
    result |= writer->end_chunk();
    for (const EffectLayerC* layer : m_layers) {
        result |= writer->begin_chunk(CHUNK_LAYER, VERSION);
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
    clear_layers();
    return read_chunks(reader, [&](uint32_t id, uint32_t version) -> uint32_t {
        if (version != VERSION) {
            return IO_OK;
        }
        if (id == CHUNK_HEADER) {
            char name[NAME_CAPACITY];
            uint32_t result = reader->read_i32(m_width);
            result |= reader->read_i32(m_height);
            result |= reader->read_f64(m_bpm);
            result |= reader->read_i32(m_timing_a);
            result |= reader->read_i32(m_timing_b);
            result |= reader->read_i32(m_length);
            for (float* c : {&m_background.r, &m_background.g, &m_background.b, &m_background.a}) {
                result |= reader->read_f32(*c);
            }
            result |= reader->read_str(name, sizeof name);
            if (reader->get_error() != IO_OK) {
                return reader->get_error();
            }
            m_name = name;
            return result;
        }
        if (id == CHUNK_LAYER) {
            auto* layer = new EffectLayerC();
            m_layers.push_back(layer);
            return layer->load(reader);
        }
        return IO_OK;
    });
}
