/*
 * Implements the state that effects have in common: a name, flags and segments. Saving and loading
 * pass these three members in the same order to a matching pair of helpers, and restoring is the
 * same operation as copying.
 */
#include "kit/core/EffectPluginC.h"

#include "kit/core/ChunkReaderC.h"
#include "kit/core/ChunkWriterC.h"
#include "kit/core/NamedPart.h"

EffectPluginC::EffectPluginC() = default;

EffectPluginC::EffectPluginC(EffectPluginC* original)
    : EditableC(original)
{
}

void EffectPluginC::set_name(const char* name)
{
    kit_detail::assign_name(m_name, name);
}

void EffectPluginC::copy(EditableC* other)
{
    // Null or an object that is not an effect fails the cast and leaves this one unchanged.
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
    return kit_detail::save_named_part(writer, m_name, m_flags, m_segments);
}

uint32_t EffectPluginC::load(ChunkReaderC* reader)
{
    return kit_detail::load_named_part(reader, m_name, m_flags, m_segments);
}
