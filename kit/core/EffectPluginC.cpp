#include "kit/core/EffectPluginC.h"

#include "kit/core/ChunkReaderC.h"
#include "kit/core/ChunkWriterC.h"

EffectPluginC::EffectPluginC() = default;

EffectPluginC::EffectPluginC(EffectPluginC* original)
    : EditableC(original)
{
}

void EffectPluginC::set_name(const char* name)
{
    m_name.assign(name ? name : "");
    if (m_name.size() >= NAME_CAPACITY) {
        m_name.resize(NAME_CAPACITY - 1);
    }
}

void EffectPluginC::copy(EditableC* other)
{
    if (auto* effect = dynamic_cast<EffectPluginC*>(other)) {
        m_name = effect->m_name;
        m_flags = effect->m_flags;
        m_segments = effect->m_segments;
    }
}

void EffectPluginC::restore(EditableC* other)
{
    copy(other);
}

uint32_t EffectPluginC::save(ChunkWriterC* writer)
{
    uint32_t result = writer->write_str(m_name.c_str());
    result |= writer->write_u32(m_flags);
    result |= m_segments.save(writer);
    return result;
}

uint32_t EffectPluginC::load(ChunkReaderC* reader)
{
    char name[NAME_CAPACITY];
    uint32_t result = reader->read_str(name, sizeof name);
    if (result != IO_OK) {
        return result;
    }
    m_name = name;
    result = reader->read_u32(m_flags);
    if (result != IO_OK) {
        return result;
    }
    return m_segments.load(reader);
}
